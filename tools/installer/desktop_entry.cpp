#include "tools/installer/desktop_entry.h"

#include "platform/system/known_folders.h"
#include "tools/installer/install_names.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <string_view>
#include <system_error>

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
    GDesktopAppInfo* entry = g_desktop_app_info_new_from_filename(file.c_str());
    if (entry == nullptr) {
        return std::unexpected("the desktop does not accept the menu entry " + file.string());
    }
    // Set by the entry's file name, which is how the user's handler list names it.
    GDesktopAppInfo* named = g_desktop_app_info_new(std::string(desktop_file_name).c_str());
    GAppInfo* handler = G_APP_INFO(named != nullptr ? named : entry);
    const gboolean set = g_app_info_set_as_default_for_type(
        handler, std::string(scheme_media_type).c_str(), &failure);
    if (named != nullptr) {
        g_object_unref(named);
    }
    g_object_unref(entry);
    if (!set) {
        std::string reason = failure ? failure->message : "unknown reason";
        g_clear_error(&failure);
        return std::unexpected("cannot make Tindleway the handler of tindleway: links: " + reason);
    }
    return {};
}

std::expected<void, std::string> remove_desktop_entry() {
    g_app_info_reset_type_associations(std::string(scheme_media_type).c_str());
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
