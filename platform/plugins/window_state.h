#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace platform::plugins {

/// What is kept of a window between runs, in logical pixels; never whether it was visible.
struct WindowGeometry {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool maximized = false;
    bool decorated = true;
    bool fullscreen = false;
    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

/// Saved geometry by window label.
using WindowStates = std::map<std::string, WindowGeometry, std::less<>>;

/// The file's name in the application's roaming folder.
inline constexpr std::string_view window_state_file_name = ".window-state.json";

/// The window-geometry file of an application: its roaming folder, named by its identifier.
std::expected<std::filesystem::path, std::string> window_state_path(std::string_view identifier);

/// The records of a file's text. Records that are not sound (a value missing, of the wrong
/// kind or out of range) are left out; the error says why the text as a whole was refused.
std::expected<WindowStates, std::string> parse_window_states(std::string_view text);

/// The file's text for a set of records.
std::string serialize_window_states(const WindowStates& states);

/// The saved geometry of an application's windows for one run: read once at start, updated as
/// windows are captured, written whole at the end. Used from the main thread only.
class WindowStateStore {
public:
    /// Reads the file. A missing file starts empty; an unreadable, damaged or hostile one is
    /// ignored and `load_problem` says why.
    WindowStateStore(std::filesystem::path file, std::set<std::string, std::less<>> untracked);

    /// Whether a window's geometry is saved and restored at all.
    bool is_tracked(std::string_view label) const;
    /// The geometry to restore for a tracked window, when one was saved.
    std::optional<WindowGeometry> saved(std::string_view label) const;
    /// Keeps a tracked window's current geometry; untracked labels are ignored.
    void record(std::string_view label, const WindowGeometry& geometry);
    /// Writes every record, those of windows not open this run included, atomically. A file
    /// that exists but could not be read is not replaced.
    std::expected<void, std::string> save() const;

    /// Why the file was ignored at start, if it was.
    const std::optional<std::string>& load_problem() const { return load_problem_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::set<std::string, std::less<>> untracked_;
    WindowStates states_;
    std::optional<std::string> load_problem_;
    bool file_unreadable_ = false;
};

} // namespace platform::plugins
