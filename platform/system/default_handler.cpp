/*
 * Turns the caller's text into a URI and asks GLib to launch the desktop's default program for it.
 * Text with a scheme passes through unchanged; other text is treated as a file path. GLib's errors
 * come back as text in the result.
 */
#include "platform/system/default_handler.h"

#include <filesystem>
#include <gio/gio.h>
#include <memory>

namespace platform::system {
namespace {

// unique_ptr skips its deleter for null, so g_error_free is called only when there is an error.
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(char* text) const { g_free(text); }
};

std::expected<std::string, std::string> uri_for(const std::string& url_or_path) {
    std::unique_ptr<char, GFree> scheme(g_uri_parse_scheme(url_or_path.c_str()));
    if (scheme) {
        return url_or_path;
    }
    std::error_code ignored;
    // If this fails the path is empty, which g_filename_to_uri rejects as not absolute, so the
    // failure is still reported.
    const auto absolute = std::filesystem::absolute(url_or_path, ignored);
    GError* raw_error = nullptr;
    std::unique_ptr<char, GFree> uri(g_filename_to_uri(absolute.c_str(), nullptr, &raw_error));
    // Takes ownership only after the call, which is what fills raw_error.
    std::unique_ptr<GError, GErrorFree> error(raw_error);
    if (!uri) {
        return std::unexpected(std::string(error->message));
    }
    return std::string(uri.get());
}

} // namespace

std::expected<void, std::string> open_with_default_handler(std::string_view url_or_path) {
    if (url_or_path.empty()) {
        return std::unexpected("nothing to open: the address is empty");
    }
    const std::string target(url_or_path);
    // GLib takes C strings, which end at the first NUL, so "a\0b" would open "a".
    if (target.find('\0') != std::string::npos) {
        return std::unexpected("the address holds a NUL character");
    }
    auto uri = uri_for(target);
    if (!uri) {
        return std::unexpected(uri.error());
    }
    GError* raw_error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(uri->c_str(), nullptr, &raw_error);
    std::unique_ptr<GError, GErrorFree> error(raw_error);
    if (!launched) {
        return std::unexpected(error ? std::string(error->message)
                                     : "no program could open " + *uri);
    }
    return {};
}

} // namespace platform::system
