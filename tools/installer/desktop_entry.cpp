#include "tools/installer/desktop_entry.h"

#include "platform/system/known_folders.h"
#include "tools/installer/install_names.h"

#include <functional>
#include <glib.h>
#include <string_view>
#include <system_error>
#include <vector>

namespace installer {
namespace {

constexpr std::string_view characters_escaped_in_quotes = "\"`$\\";

std::expected<std::filesystem::path, std::string> applications_folder() {
    const auto data = platform::system::local_data_folder();
    if (!data) {
        return std::unexpected(data.error());
    }
    return *data / "applications";
}

// The user's list of default handlers, in the file that the desktop's own settings write.
constexpr const char* default_group = "Default Applications";
constexpr const char* added_group = "Added Associations";

// Reads the list (a missing one is empty), lets `change` edit it and writes it back whole.
std::expected<void, std::string> change_handler_list(const std::function<void(GKeyFile*)>& change) {
    const auto config = platform::system::roaming_data_folder();
    if (!config) {
        return std::unexpected(config.error());
    }
    const auto file = *config / "mimeapps.list";
    GKeyFile* list = g_key_file_new();
    GError* failure = nullptr;
    std::string problem;
    const int keep = G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS;
    if (!g_key_file_load_from_file(list, file.c_str(), static_cast<GKeyFileFlags>(keep),
                                   &failure) &&
        !g_error_matches(failure, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
        problem = "cannot read " + file.string() + ": " + failure->message;
    } else {
        change(list);
        std::error_code error;
        std::filesystem::create_directories(*config, error);
        g_clear_error(&failure);
        if (error) {
            problem = "cannot create the folder " + config->string() + ": " + error.message();
        } else if (!g_key_file_save_to_file(list, file.c_str(), &failure)) {
            problem = "cannot write " + file.string() + ": " + failure->message;
        }
    }
    g_clear_error(&failure);
    g_key_file_unref(list);
    if (!problem.empty()) {
        return std::unexpected(problem);
    }
    return {};
}

} // namespace

std::string exec_argument(const std::filesystem::path& program) {
    // First the Exec quoting, then the escapes of every string value, which readers undo first.
    std::string quoted = "\"";
    for (const char c : program.string()) {
        if (characters_escaped_in_quotes.find(c) != std::string_view::npos) {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        case '%':
            value += "%%";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string desktop_entry_text(const std::filesystem::path& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(product_name) +
           "\n"
           "Exec=" +
           exec_argument(program) +
           " %u\n"
           "Icon=" +
           std::string(icon_name) +
           "\n"
           "Terminal=false\n"
           "Categories=Game;Network;\n"
           "MimeType=" +
           std::string(scheme_media_type) + ";\n";
}

std::expected<void, std::string> install_desktop_entry(const std::filesystem::path& program) {
    const auto folder = applications_folder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    const auto file = *folder / desktop_file_name;
    const std::string text = desktop_entry_text(program);
    GError* failure = nullptr;
    if (error || !g_file_set_contents(file.c_str(), text.data(), static_cast<gssize>(text.size()),
                                      &failure)) {
        std::string reason = failure ? failure->message : error.message();
        g_clear_error(&failure);
        return std::unexpected("cannot write the menu entry " + file.string() + ": " + reason);
    }
    return change_handler_list([](GKeyFile* list) {
        const std::string type(scheme_media_type);
        const std::string entry(desktop_file_name);
        g_key_file_set_string(list, default_group, type.c_str(), entry.c_str());
        // Added associations list the handlers of a type in order of preference.
        std::vector<std::string> handlers{entry};
        gsize count = 0;
        if (gchar** added =
                g_key_file_get_string_list(list, added_group, type.c_str(), &count, nullptr)) {
            for (gsize i = 0; i < count; ++i) {
                if (entry != added[i]) {
                    handlers.emplace_back(added[i]);
                }
            }
            g_strfreev(added);
        }
        std::vector<const gchar*> names;
        for (const auto& handler : handlers) {
            names.push_back(handler.c_str());
        }
        g_key_file_set_string_list(list, added_group, type.c_str(), names.data(), names.size());
    });
}

std::expected<void, std::string> remove_desktop_entry() {
    auto changed = change_handler_list([](GKeyFile* list) {
        const std::string type(scheme_media_type);
        g_key_file_remove_key(list, default_group, type.c_str(), nullptr);
        g_key_file_remove_key(list, added_group, type.c_str(), nullptr);
    });
    if (!changed) {
        return changed;
    }
    const auto folder = applications_folder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    std::error_code error;
    std::filesystem::remove(*folder / desktop_file_name, error);
    if (error) {
        return std::unexpected("cannot remove the menu entry: " + error.message());
    }
    return {};
}

} // namespace installer
