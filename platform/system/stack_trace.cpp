/*
 * Walks the calling thread's stack with libbacktrace and writes it as text into static storage.
 * Preparation publishes the library's state through an atomic pointer; a capture loads it, lets a
 * callback fill the frame array, chooses the first frame to show and formats the rest. The frame
 * array, its count and the text buffer exist once, so each capture overwrites the one before and
 * two must not overlap.
 */
#include "platform/system/stack_trace.h"

#include "platform/system/signal_safe_text.h"

#include <array>
#include <atomic>
#include <backtrace.h>
#include <cstddef>
#include <thread>

// From libiberty: demangles into a callback, without allocating.
extern "C" int cplus_demangle_v3_callback(const char* mangled, int options,
                                          void (*callback)(const char*, std::size_t, void*),
                                          void* opaque);

namespace platform::system {
namespace {

constexpr int demangle_params = 1;
constexpr int demangle_ansi = 2;

// The walk goes from the innermost frame outwards, so a deeper stack, such as one from endless
// recursion, loses its outermost frames.
constexpr std::size_t most_frames = 256;
constexpr std::size_t text_capacity = 64 * 1024;

// The crash machinery's files, whose frames open every trace it captures.
constexpr std::array<std::string_view, 4> machinery_files{
    "/platform/system/stack_trace.cpp", "/platform/system/fatal_error.cpp",
    "/platform/system/crash_traps.cpp", "/platform/system/signal_safe_text.h"};

struct Frame {
    std::uintptr_t pc;
    const char* file;
    int line;
    const char* function;
};

// Null until preparation has stored a state, which is how a capture knows to return an empty
// trace.
std::atomic<backtrace_state*> state{nullptr};
std::array<Frame, most_frames> frames;
std::size_t frame_count = 0;
char text_buffer[text_capacity];

void ignore_error(void*, const char*, int) {}

// Runs for each frame, and for each function inlined into it, so neighbouring entries can share a
// pc. A non-zero answer ends the walk.
int collect_frame(void*, std::uintptr_t pc, const char* file, int line, const char* function) {
    // The unwinder marks the end of the stack with an address of all ones.
    if (frame_count == frames.size() || pc == ~std::uintptr_t{0}) {
        return 1;
    }
    frames[frame_count++] = Frame{pc, file, line, function};
    return 0;
}

void symbol_name(void* data, std::uintptr_t, const char* name, std::uintptr_t, std::uintptr_t) {
    *static_cast<const char**>(data) = name;
}

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A frame without a file does not count as machinery, so it ends the skipping of leading frames.
bool is_machinery(const Frame& frame) {
    if (frame.file == nullptr) {
        return false;
    }
    for (const auto file : machinery_files) {
        if (ends_with(frame.file, file)) {
            return true;
        }
    }
    return false;
}

bool is_own(const Frame& frame) {
    constexpr std::string_view root = PLATFORM_SOURCE_ROOT;
    return frame.file != nullptr && frame.line > 0 &&
           std::string_view(frame.file).starts_with(root);
}

void append_demangled(const char* piece, std::size_t length, void* text) {
    static_cast<SignalSafeText*>(text)->append(std::string_view(piece, length));
}

void append_name(SignalSafeText& text, const char* name) {
    // The demangler answers 0 for a name that is not a mangled one, such as "main", which is then
    // written as it stands.
    if (cplus_demangle_v3_callback(name, demangle_params | demangle_ansi, append_demangled,
                                   &text) == 0) {
        text.append(name);
    }
}

// A fault's frame is found by its exact pc, and the first match is the innermost function inlined
// there. With no match, or a pc of 0, only the leading machinery frames are skipped; if there are
// no others, the result is frame_count and the text stays empty.
std::size_t first_shown_frame(TraceStart start) {
    if (start.fault_pc != 0) {
        for (std::size_t i = 0; i < frame_count; ++i) {
            if (frames[i].pc == start.fault_pc) {
                return i;
            }
        }
    }
    std::size_t first = 0;
    while (first < frame_count && is_machinery(frames[first])) {
        ++first;
    }
    return first;
}

} // namespace

void prepare_stack_traces() {
    if (state.load() != nullptr) {
        return;
    }
    // The 1 tells libbacktrace that several threads may use this state, as the reading thread and
    // a capture can at the same time.
    auto* created = backtrace_create_state(nullptr, 1, ignore_error, nullptr);
    state.store(created);
    // One trace reads the debug information (about 0.1 s for the program), which later traces
    // then only look up; off the calling thread, so start-up does not wait for it.
    std::thread([created] {
        backtrace_full(
            created, 0, [](void*, std::uintptr_t, const char*, int, const char*) { return 0; },
            ignore_error, nullptr);
    }).detach();
}

StackTrace capture_stack_trace(TraceStart start) {
    auto* current = state.load();
    if (current == nullptr) {
        return {};
    }
    frame_count = 0;
    backtrace_full(current, 0, collect_frame, ignore_error, nullptr);
    SignalSafeText text(text_buffer, sizeof text_buffer);
    StackTrace trace;
    std::size_t number = 0;
    for (std::size_t i = first_shown_frame(start); i < frame_count; ++i) {
        const Frame& frame = frames[i];
        // For the pcs A, A, B the frames are numbered 0, 0, 1: the number moves on only after the
        // last entry that shares a pc.
        const bool inlined_into_next = i + 1 < frame_count && frames[i + 1].pc == frame.pc;
        // Pads the number to four columns. Three digits are enough, since at most 256 frames are
        // kept.
        text.append(number < 10 ? "   " : number < 100 ? "  " : " ");
        text.append_decimal(number);
        text.append(": ");
        const char* name = frame.function;
        // Without debug information the symbol table may still know the function; if it does not,
        // the name stays null and the address is printed.
        if (name == nullptr) {
            backtrace_syminfo(current, frame.pc, symbol_name, ignore_error, &name);
        }
        if (name != nullptr) {
            append_name(text, name);
        } else {
            text.append_hex(frame.pc, 16);
        }
        text.append("\n");
        if (frame.file != nullptr) {
            text.append("             at ");
            text.append(frame.file);
            text.append(":");
            text.append_decimal(static_cast<std::uint64_t>(frame.line > 0 ? frame.line : 0));
            text.append("\n");
        }
        if (trace.own_file.empty() && is_own(frame)) {
            trace.own_file = frame.file;
            trace.own_line = frame.line;
        }
        // An inlined function shares the frame number of the function it was inlined into.
        if (!inlined_into_next) {
            ++number;
        }
    }
    trace.text = text.view();
    return trace;
}

} // namespace platform::system
