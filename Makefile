# The two commands of the README. Everything else is CMake's.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the companion and what it needs, then the companion on the desktop, or on a virtual
# display when there is none, until Ctrl+C or its Quit.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tindleway
	@scripts/test-env --run $(BUILD_DIR)/bin/tindleway

# The whole suite, then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 600
	@cmake -S . -B $(BUILD_DIR)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTINDLEWAY_SANITIZE=ON \
		$(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD_DIR)-sanitize -j $(JOBS)
	@LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
		ctest --test-dir $(BUILD_DIR)-sanitize --output-on-failure -j $(JOBS) --timeout 600 -LE e2e

# Start-up time and memory of the companion beside a Chromium app window, in the test environment.
bench: build
	@scripts/install-deps bench
	@scripts/test-env --test /usr/bin/python3 benchmarks/startup_memory.py $(BUILD_DIR)/bin/tindleway

clean:
	@rm -rf $(BUILD_DIR)
