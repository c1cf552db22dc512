#include "platform/registry/autostart_folder.h"

#include "platform/registry/command_line.h"
#include "platform/registry/hive_store.h"
#include "platform/system/atomic_file.h"
#include "platform/system/known_folders.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <glib.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view entry_suffix = ".desktop";
constexpr const char* entry_group = "Desktop Entry";

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_unref(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

struct GFreeDeleter {
    void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

bool is_entry_name(std::string_view name) {
    return !name.empty() &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The text of REG_SZ data: trailing NULs dropped, none left inside.
std::optional<std::string> text_of(const Value& value) {
    std::string text = utf16_to_utf8(value.data);
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    if (text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> key_file_string(GKeyFile* file, const char* key) {
    const GText text(g_key_file_get_string(file, entry_group, key, nullptr));
    if (!text) {
        return std::nullopt;
    }
    return std::string(text.get());
}

// The command line that a well-formed, switched-on application entry starts.
std::optional<std::string> started_command(std::string_view text, const fs::path& location) {
    const KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE,
                                   nullptr)) {
        return std::nullopt;
    }
    if (key_file_string(file.get(), "Type") != "Application") {
        return std::nullopt;
    }
    GError* error = nullptr;
    const bool hidden = g_key_file_get_boolean(file.get(), entry_group, "Hidden", &error);
    const bool hidden_missing = error != nullptr && g_error_matches(error, G_KEY_FILE_ERROR,
                                                                    G_KEY_FILE_ERROR_KEY_NOT_FOUND);
    const bool hidden_malformed = error != nullptr && !hidden_missing;
    g_clear_error(&error);
    if (hidden || hidden_malformed) {
        return std::nullopt;
    }
    const auto exec = key_file_string(file.get(), "Exec");
    if (!exec) {
        return std::nullopt;
    }
    const auto name = key_file_string(file.get(), "Name").value_or("");
    const auto icon = key_file_string(file.get(), "Icon").value_or("");
    const auto words = exec_words(*exec, {"", name, icon, location.string()});
    if (!words) {
        return std::nullopt;
    }
    return join_windows_command_line(*words);
}

std::string_view stem_of(const std::string& file_name) {
    return std::string_view(file_name).substr(0, file_name.size() - entry_suffix.size());
}

// The folder's entry files: (name, file name), readable or not.
Result<std::vector<std::pair<std::string, std::string>>> entries_of(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error) {
        return std::unexpected(error_from_errno(error.value()));
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : listing) {
        auto file_name = entry.path().filename().string();
        std::error_code ignored;
        if (file_name.size() > entry_suffix.size() && file_name.ends_with(entry_suffix) &&
            !entry.is_directory(ignored)) {
            entries.emplace_back(std::string(stem_of(file_name)), std::move(file_name));
        }
    }
    std::ranges::sort(entries, [](const auto& a, const auto& b) {
        return std::pair(fold_name(a.first), a.first) < std::pair(fold_name(b.first), b.first);
    });
    return entries;
}

// The file that holds the value: the exact spelling first, else one in other letter case.
Result<std::optional<fs::path>> entry_file(const fs::path& folder, std::string_view name) {
    auto entries = entries_of(folder);
    if (!entries) {
        return std::unexpected(entries.error());
    }
    const auto folded = fold_name(name);
    std::optional<fs::path> found;
    for (const auto& [stem, file_name] : *entries) {
        if (stem == name) {
            return folder / file_name;
        }
        if (!found && fold_name(stem) == folded) {
            found = folder / file_name;
        }
    }
    return found;
}

Result<std::string> read_whole_file(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::unexpected(error_from_errno(errno));
    }
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        return std::unexpected(Error{result_code::io_failed});
    }
    return text;
}

} // namespace

RunKeyRelation relation_to_run_key(std::span<const std::string_view> components) {
    constexpr std::array<std::string_view, 5> run{"software", "microsoft", "windows",
                                                  "currentversion", "run"};
    if (components.size() < run.size()) {
        return RunKeyRelation::elsewhere;
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (fold_name(components[i]) != run[i]) {
            return RunKeyRelation::elsewhere;
        }
    }
    return components.size() == run.size() ? RunKeyRelation::run_key
                                           : RunKeyRelation::below_run_key;
}

std::optional<fs::path> autostart_folder() {
    auto config = platform::system::roaming_data_folder();
    if (!config) {
        return std::nullopt;
    }
    return *config / "autostart";
}

Result<void> check_autostart_folder(const fs::path& folder, Access access) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        return std::unexpected(error_from_errno(errno));
    }
    if (!S_ISDIR(status.st_mode)) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    const int mode = access == Access::write ? R_OK | W_OK | X_OK : R_OK | X_OK;
    if (::access(folder.c_str(), mode) != 0) {
        return std::unexpected(error_from_errno(errno));
    }
    return {};
}

Result<void> make_autostart_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return std::unexpected(error_from_errno(error.value()));
    }
    return check_autostart_folder(folder, Access::write);
}

Result<std::string> autostart_entry_text(std::string_view name, const Value& value) {
    if (value.type != ValueType::sz) {
        return std::unexpected(Error{result_code::unsupported_type});
    }
    const auto command = text_of(value);
    if (!is_entry_name(name) || !command) {
        return std::unexpected(Error{result_code::invalid_parameter});
    }
    const auto words = split_windows_command_line(*command);
    if (words.empty()) {
        return std::unexpected(Error{result_code::invalid_parameter});
    }
    const KeyFile file(g_key_file_new());
    g_key_file_set_string(file.get(), entry_group, "Type", "Application");
    g_key_file_set_string(file.get(), entry_group, "Name", std::string(name).c_str());
    g_key_file_set_string(file.get(), entry_group, "Exec", exec_line(words).c_str());
    const GText text(g_key_file_to_data(file.get(), nullptr, nullptr));
    return std::string(text.get());
}

Value autostart_entry_value(std::string_view text, const fs::path& location) {
    if (const auto command = started_command(text, location)) {
        return string_value(*command);
    }
    Value other{ValueType::none, {}};
    other.data.assign(text.begin(), text.end());
    return other;
}

Result<Value> read_autostart_value(const fs::path& folder, std::string_view name) {
    auto file = entry_file(folder, name);
    if (!file) {
        return std::unexpected(file.error());
    }
    if (!*file) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    auto text = read_whole_file(**file);
    if (!text) {
        return std::unexpected(text.error());
    }
    return autostart_entry_value(*text, **file);
}

Result<void> write_autostart_value(const fs::path& folder, std::string_view name,
                                   const Value& value) {
    auto text = autostart_entry_text(name, value);
    if (!text) {
        return std::unexpected(text.error());
    }
    auto existing = entry_file(folder, name);
    if (!existing) {
        return std::unexpected(existing.error());
    }
    const auto file = existing->value_or(folder / (std::string(name) + std::string(entry_suffix)));
    auto written = platform::system::write_file_atomically_with_cause(file, *text);
    if (!written) {
        return std::unexpected(error_from_errno(written.error().error_number));
    }
    return {};
}

Result<void> delete_autostart_value(const fs::path& folder, std::string_view name) {
    auto file = entry_file(folder, name);
    if (!file) {
        return std::unexpected(file.error());
    }
    if (!*file) {
        return std::unexpected(Error{result_code::file_not_found});
    }
    if (::unlink((*file)->c_str()) != 0) {
        return std::unexpected(error_from_errno(errno));
    }
    return {};
}

Result<std::vector<std::string>> autostart_value_names(const fs::path& folder) {
    auto entries = entries_of(folder);
    if (!entries) {
        return std::unexpected(entries.error());
    }
    std::vector<std::string> names;
    for (auto& [stem, file_name] : *entries) {
        if (names.empty() || fold_name(names.back()) != fold_name(stem)) {
            names.push_back(std::move(stem));
        }
    }
    return names;
}

} // namespace platform::registry
