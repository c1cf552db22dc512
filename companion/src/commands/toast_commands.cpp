#include "companion/src/commands/toast_commands.h"

#include "companion/src/rules/sanitize_text.h"
#include "companion/src/rules/site_address.h"
#include "platform/url/url.h"

namespace tindleway {
namespace {

constexpr std::size_t title_limit = 90;
constexpr std::size_t body_limit = 200;

std::optional<std::string> shown_picture(const std::optional<std::string>& image) {
    if (!image) {
        return std::nullopt;
    }
    const auto parsed = platform::url::parse(*image);
    if (!parsed || (parsed->scheme() != "https" && !is_same_site(*parsed))) {
        return std::nullopt;
    }
    return std::string(parsed->href());
}

} // namespace

std::expected<Toast, std::string> clean_toast(Toast toast) {
    toast.image = shown_picture(toast.image);
    toast.title = sanitize_text(toast.title, title_limit);
    toast.body = sanitize_text(toast.body, body_limit);
    if (toast.href && !site_path(*toast.href)) {
        toast.href.reset();
    }
    if (toast.title.empty()) {
        return std::unexpected(std::string("no title"));
    }
    return toast;
}

} // namespace tindleway
