#include "companion/src/commands/crash_report.h"

#include "companion/src/build_settings.h"
#include "platform/system/crash_traps.h"
#include "platform/system/prepared_file.h"
#include "platform/text/fill_template.h"
#include "platform/text/utf8.h"

#include <array>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>

namespace tindleway {
namespace {

namespace fs = std::filesystem;

// Set once on the main thread before the hook can run; read by the hook on any thread.
std::once_flag path_once;
std::optional<fs::path> log_path;
platform::system::PreparedFile log_file;
std::atomic<bool> log_path_set{false};
std::atomic<platform::system::CrashHandler> previous_handler{
    platform::system::write_report_to_stderr};

// The template's pieces with the failure's texts in their places; allocates nothing.
std::size_t report_pieces(const platform::system::Failure& failure,
                          std::span<std::string_view> pieces) {
    const std::array<std::string_view, 3> arguments{
        build::version, failure.description,
        platform::text::first_characters(failure.stack_trace, crash_trace_characters)};
    return platform::text::template_pieces(crash_report_template, arguments, pieces);
}

} // namespace

std::optional<fs::path> crash_log_path() {
    return log_path_set.load() ? log_path : std::nullopt;
}

bool set_crash_log_path(const fs::path& file) {
    bool set = false;
    std::call_once(path_once, [&] {
        log_path = file;
        log_file = platform::system::PreparedFile(file);
        log_path_set.store(true);
        set = true;
    });
    return set;
}

std::string crash_report_text(const platform::system::Failure& failure) {
    std::array<std::string_view, 8> pieces{};
    std::string text;
    for (const auto piece : std::span(pieces).first(report_pieces(failure, pieces))) {
        text += piece;
    }
    return text;
}

void crash_hook(const platform::system::Failure& failure) {
    if (log_path_set.load()) {
        std::array<std::string_view, 8> pieces{};
        log_file.write(std::span(pieces).first(report_pieces(failure, pieces)));
    }
    previous_handler.load()(failure);
}

void start_crash_report(const fs::path& log_folder) {
    std::error_code ignored;
    fs::create_directories(log_folder, ignored);
    if (!set_crash_log_path(log_folder / "crash.log")) {
        return;
    }
    platform::system::install_crash_traps();
    previous_handler.store(platform::system::set_crash_handler(crash_hook));
}

std::optional<std::string> take_crash_report() {
    const auto path = crash_log_path();
    if (!path) {
        return std::nullopt;
    }
    std::ifstream stream(*path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (!stream.is_open() || stream.bad() || !platform::text::is_valid_utf8(text)) {
        return std::nullopt;
    }
    std::error_code ignored;
    fs::remove(*path, ignored);
    return std::string(platform::text::first_characters(text, crash_report_characters));
}

platform::webview::Answer take_crash_report_command(const platform::webview::App&,
                                                    const CommandArgs&) {
    const auto report = take_crash_report();
    return report ? platform::webview::Json(*report) : platform::webview::Json(nullptr);
}

} // namespace tindleway
