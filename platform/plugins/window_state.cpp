/*
 * Keeps window geometry between runs as a JSON object that maps window labels to records.
 * Constructing the store reads the file in one pass and parses it into a map; `saved` and `record`
 * then work on that map in memory, and `save` writes it back whole. Reading keeps two kinds of
 * failure apart: a file whose content is unusable may be overwritten by the next save, while one
 * that could not be read blocks saving for the rest of the run. Nothing here takes a lock.
 */
#include "platform/plugins/window_state.h"

#include "platform/system/atomic_file.h"
#include "platform/system/file_descriptor.h"
#include "platform/system/known_folders.h"
#include "platform/system/os_error.h"

#include <cerrno>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::plugins {
namespace {

using platform::system::os_error_text;
using Json = nlohmann::ordered_json;

// Far above what the program writes; a bigger file is not ours.
constexpr std::size_t max_file_size = 1024 * 1024;
// Counted in bytes, not characters. Both parsing and `record` apply it, so a label accepted in
// memory is also accepted when the file is read back.
constexpr std::size_t max_label_size = 256;
// The range of X11 window coordinates and sizes.
constexpr long long min_position = -32768, max_position = 32767, max_size = 32767;

// Gives nothing for a missing member, a non-integer or a value outside low to high, both ends
// included. A literal too big for 64 bits, such as 100000000000000000000, is parsed as a
// floating-point number and so fails the integer check.
std::optional<int> integer_in(const Json& record, const char* name, long long low, long long high) {
    const auto member = record.find(name);
    if (member == record.end() || !member->is_number_integer()) {
        return std::nullopt;
    }
    long long value = 0;
    if (member->is_number_unsigned()) {
        const auto unsigned_value = member->get<unsigned long long>();
        // Compared while still unsigned: 18446744073709551615 would turn into -1 as a signed value
        // and pass as a position. The cast of `high` needs it to be non-negative, which holds for
        // the limits used here.
        if (unsigned_value > static_cast<unsigned long long>(high)) {
            return std::nullopt;
        }
        value = static_cast<long long>(unsigned_value);
    } else {
        value = member->get<long long>();
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<bool> flag(const Json& record, const char* name) {
    const auto member = record.find(name);
    if (member == record.end() || !member->is_boolean()) {
        return std::nullopt;
    }
    return member->get<bool>();
}

// All or nothing: one bad member drops the whole record, so a window is not restored from a mix of
// saved values and defaults.
std::optional<WindowGeometry> geometry_of(const Json& record) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    const auto width = integer_in(record, "width", 1, max_size);
    const auto height = integer_in(record, "height", 1, max_size);
    const auto x = integer_in(record, "x", min_position, max_position);
    const auto y = integer_in(record, "y", min_position, max_position);
    const auto maximized = flag(record, "maximized");
    const auto decorated = flag(record, "decorated");
    const auto fullscreen = flag(record, "fullscreen");
    if (!width || !height || !x || !y || !maximized || !decorated || !fullscreen) {
        return std::nullopt;
    }
    // Filled by position, so the order here must follow the field order of WindowGeometry.
    // Swapping two fields of the same type there would still compile.
    return WindowGeometry{*width, *height, *x, *y, *maximized, *decorated, *fullscreen};
}

// Outcome of a read. With neither text nor problem the file did not exist. A problem alone means
// the content was refused and may be replaced; a problem with `unreadable` set means `save` must
// leave the file alone.
struct FileText {
    std::optional<std::string> text;
    std::optional<std::string> problem;
    bool unreadable = false;
};

FileText read_state_file(const std::filesystem::path& file) {
    // Non-blocking open, so a FIFO put in its place cannot hold up the start.
    platform::system::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        // The normal case on a first run, also when the folder itself does not exist yet, so it is
        // not reported as a problem.
        if (errno == ENOENT) {
            return {};
        }
        return {std::nullopt, "cannot open " + file.string() + ": " + os_error_text(errno), true};
    }
    struct stat status {};
    // Checks the open descriptor rather than the path, so the file examined is the one read below.
    // A directory can be opened read-only and is turned away here, as is a FIFO.
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {std::nullopt, file.string() + " is not a regular file", true};
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return {std::nullopt, "cannot read " + file.string() + ": " + os_error_text(errno),
                    true};
        }
        if (count == 0) {
            return {std::move(text), std::nullopt};
        }
        // Tested before appending, so the text does not grow past the limit; exactly 1048576 bytes
        // are still accepted. `unreadable` stays false, which lets the next save replace an
        // oversized file.
        if (text.size() + count > max_file_size) {
            return {std::nullopt,
                    file.string() + " is larger than " + std::to_string(max_file_size) + " bytes"};
        }
        text.append(buffer, count);
    }
}

bool is_folder_name(std::string_view name) {
    // The explicit length 2 keeps the NUL in the set of refused characters; built from the literal
    // alone, the view would end at the slash.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

} // namespace

std::expected<std::filesystem::path, std::string> window_state_path(std::string_view identifier) {
    if (!is_folder_name(identifier)) {
        return std::unexpected("the application identifier \"" + std::string(identifier) +
                               "\" cannot name a folder");
    }
    auto roaming = platform::system::roaming_data_folder();
    if (!roaming) {
        return std::unexpected(roaming.error());
    }
    return *roaming / identifier / window_state_file_name;
}

std::expected<WindowStates, std::string> parse_window_states(std::string_view text) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
    if (!document.is_object()) {
        return std::unexpected("the window states are not a JSON object");
    }
    WindowStates states;
    for (const auto& [label, record] : document.items()) {
        // Skips labels that `record` would refuse as well, without failing the rest of the file.
        if (label.empty() || label.size() > max_label_size) {
            continue;
        }
        if (auto geometry = geometry_of(record)) {
            states.insert_or_assign(label, *geometry);
        }
    }
    return states;
}

std::string serialize_window_states(const WindowStates& states) {
    // Starts as an object so that an empty map is written as {} and not as null, which parsing
    // would refuse. The ordered JSON type keeps members in the order listed below.
    Json document = Json::object();
    for (const auto& [label, geometry] : states) {
        document[label] = {
            {"width", geometry.width},
            {"height", geometry.height},
            {"x", geometry.x},
            {"y", geometry.y},
            {"maximized", geometry.maximized},
            {"decorated", geometry.decorated},
            {"fullscreen", geometry.fullscreen},
        };
    }
    // With the replace handler, a label holding invalid UTF-8 is written with replacement
    // characters; the default handler would throw.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

WindowStateStore::WindowStateStore(std::filesystem::path file,
                                   std::set<std::string, std::less<>> untracked)
    : file_(std::move(file)), untracked_(std::move(untracked)) {
    auto read = read_state_file(file_);
    // Stored before the early return below, because `save` depends on it exactly when there is no
    // text.
    file_unreadable_ = read.unreadable;
    load_problem_ = std::move(read.problem);
    if (!read.text) {
        return;
    }
    if (auto states = parse_window_states(*read.text)) {
        states_ = std::move(*states);
    } else {
        // Only the content was bad, so `file_unreadable_` stays false and the next save overwrites
        // the file.
        load_problem_ = file_.string() + " is damaged: " + states.error();
    }
}

bool WindowStateStore::is_tracked(std::string_view label) const {
    return !untracked_.contains(label);
}

std::optional<WindowGeometry> WindowStateStore::saved(std::string_view label) const {
    // The file may hold a record for an untracked label. It stays in the map and is written back
    // by `save`, but is not handed out.
    if (!is_tracked(label)) {
        return std::nullopt;
    }
    const auto found = states_.find(label);
    if (found == states_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void WindowStateStore::record(std::string_view label, const WindowGeometry& geometry) {
    if (is_tracked(label) && !label.empty() && label.size() <= max_label_size) {
        states_.insert_or_assign(std::string(label), geometry);
    }
}

std::expected<void, std::string> WindowStateStore::save() const {
    if (file_unreadable_) {
        return std::unexpected("not replacing " + file_.string() +
                               ", which could not be read at start");
    }
    std::error_code error;
    // A folder that already exists is not an error. The overload with an error code reports
    // failure through the returned message instead of throwing.
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        return std::unexpected("cannot create the folder " + file_.parent_path().string() + ": " +
                               os_error_text(error.value()));
    }
    return platform::system::write_file_atomically(file_, serialize_window_states(states_));
}

} // namespace platform::plugins
