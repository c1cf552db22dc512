#include "platform/registry/desktop_keys.h"

#include "platform/registry/command_line.h"
#include "platform/registry/hive_store.h"
#include "platform/system/known_folders.h"

#include <array>
#include <filesystem>
#include <gio/gio.h>
#include <memory>

namespace platform::registry {
namespace {

bool is_scheme_name(std::string_view name) {
    const auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.empty() || !is_alpha(name.front())) {
        return false;
    }
    for (const char c : name) {
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

struct ObjectDeleter {
    void operator()(GAppInfo* info) const { g_object_unref(info); }
};

struct GFreeDeleter {
    void operator()(char* text) const { g_free(text); }
};

// The handler's command line with its program by full path, or absent.
std::optional<std::string> handler_command(const std::string& scheme) {
    const std::unique_ptr<GAppInfo, ObjectDeleter> handler(
        g_app_info_get_default_for_uri_scheme(scheme.c_str()));
    if (!handler) {
        return std::nullopt;
    }
    const char* exec = g_app_info_get_commandline(handler.get());
    const char* name = g_app_info_get_name(handler.get());
    if (exec == nullptr) {
        return std::nullopt;
    }
    auto words = exec_words(exec, {"%1", name != nullptr ? name : "", "", ""});
    if (!words) {
        return std::nullopt;
    }
    const std::unique_ptr<char, GFreeDeleter> program(
        g_find_program_in_path(words->front().c_str()));
    if (!program || !g_path_is_absolute(program.get())) {
        return std::nullopt;
    }
    words->front() = program.get();
    return join_windows_command_line(*words);
}

} // namespace

std::optional<DesktopKey> scheme_handler_key(std::span<const std::string_view> components) {
    constexpr std::array<std::string_view, 3> below{"shell", "open", "command"};
    if (components.empty() || components.size() > below.size() + 1 ||
        !is_scheme_name(components.front())) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (fold_name(components[i]) != below[i - 1]) {
            return std::nullopt;
        }
    }
    const auto command = handler_command(fold_name(components.front()));
    if (!command) {
        return std::nullopt;
    }
    DesktopKey key;
    switch (components.size()) {
    case 1:
        key.values.emplace_back("URL Protocol", string_value(""));
        key.subkeys.emplace_back("shell");
        break;
    case 2:
        key.subkeys.emplace_back("open");
        break;
    case 3:
        key.subkeys.emplace_back("command");
        break;
    default:
        key.values.emplace_back("", string_value(*command));
        break;
    }
    return key;
}

std::optional<DesktopKey> steam_key(std::span<const std::string_view> components) {
    constexpr std::array<std::string_view, 3> steam{"software", "valve", "steam"};
    if (components.size() != steam.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < steam.size(); ++i) {
        if (fold_name(components[i]) != steam[i]) {
            return std::nullopt;
        }
    }
    const auto home = platform::system::home_folder();
    if (!home) {
        return std::nullopt;
    }
    namespace fs = std::filesystem;
    for (const auto& below : {fs::path(".steam/root"), fs::path(".local/share/Steam"),
                              fs::path(".var/app/com.valvesoftware.Steam/.local/share/Steam")}) {
        std::error_code error;
        const auto folder = fs::canonical(*home / below, error);
        if (!error && fs::is_directory(folder, error)) {
            DesktopKey key;
            key.values.emplace_back("SteamPath", string_value(folder.string()));
            return key;
        }
    }
    return std::nullopt;
}

} // namespace platform::registry
