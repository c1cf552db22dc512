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

run: build
	@scripts/test-env --run $(BUILD_DIR)/bin/tindleway

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --timeout 600

# Start-up time and memory of the companion beside a Chromium app window, in the test environment.
bench: build
	@scripts/install-deps bench
	@scripts/test-env --test /usr/bin/python3 benchmarks/startup_memory.py $(BUILD_DIR)/bin/tindleway

clean:
	@rm -rf $(BUILD_DIR)
