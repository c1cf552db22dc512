/*
 * Assembles the application description from build settings, fixed texts, the program icon, the
 * permission tables and the pages passed in. Configuration and package identity are built by
 * separate helpers that draw on the same build::version, so the two cannot disagree.
 */
#include "companion/src/startup/generated_context.h"

#include "companion/manifest/app_permissions.h"
#include "companion/src/build_settings.h"
#include "companion/src/startup/program_icon.h"
#include "platform/system/fatal_error.h"
#include "platform/webview/window/window_icon.h"

#include <string>

namespace tindleway {
namespace {

using platform::webview::AppConfig;
using platform::webview::AppDescription;
using platform::webview::PackageIdentity;
using Json = nlohmann::ordered_json;

constexpr std::string_view local_development_origin = "http://localhost:3000";
constexpr std::string_view framework_ipc_origin = "http://ipc.localhost";

// Puts one space between sources and none at the ends, so "data:" and "https:" become "data:
// https:".
std::string joined(std::initializer_list<std::string_view> sources) {
    std::string text;
    for (auto source : sources) {
        if (!text.empty())
            text += ' ';
        text += source;
    }
    return text;
}

AppConfig app_config() {
    AppConfig config;
    config.product_name = "Tindleway";
    config.version = build::version;
    config.identifier = "com.tindleway.app";

    // default-src also governs kinds of content without a directive of their own here, such as
    // fonts. Inline code is allowed for styles only, so page scripts must come from files.
    config.security_policy["default-src"] = "'self'";
    config.security_policy["script-src"] = "'self'";
    config.security_policy["style-src"] = "'self' 'unsafe-inline'";
    config.security_policy["img-src"] =
        joined({"'self'", "data:", "https:", local_development_origin});
    config.security_policy["connect-src"] =
        joined({"ipc:", framework_ipc_origin, build::site, local_development_origin});

    config.page_folder = "../shell";
    config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                           "icons/icon.ico"};
    config.global_page_api = true;

    // Json::array makes the scheme list an array outright, while the braced name and value pairs
    // around it become objects. The ordered JSON type keeps keys in the order written, which the
    // tests compare as text.
    Json desktop = {{"schemes", Json::array({"tindleway"})}};
    config.plugin_settings["deep-link"] = Json{{"desktop", std::move(desktop)}};
    Json windows = {{"installMode", "passive"}};
    config.plugin_settings["updater"] = Json{
        {"endpoints", Json::array({build::update_endpoint})},
        {"pubkey", build::update_pubkey},
        {"windows", std::move(windows)},
    };
    return config;
}

PackageIdentity package_identity() {
    // The version is dereferenced after this check, which relies on fatal_error() not returning.
    const auto version = platform::text::parse_semantic_version(build::version);
    if (!version)
        platform::system::fatal_error("the package version is not a semantic version: " +
                                      version.error());
    // The values are matched by position: name, version, authors, description, package name. The
    // empty text is the authors field.
    return {"Tindleway", *version, "", "Tindleway for Windows", "tindleway"};
}

} // namespace

AppDescription generated_context(platform::webview::PageTable pages) {
    AppDescription description;
    description.config = app_config();
    description.pages = std::move(pages);
    description.default_window_icon = platform::webview::default_window_icon(program_icon());
    description.package = package_identity();
    description.permission_manifests = app_permission_manifests();
    description.access_table = app_access_table();
    return description;
}

} // namespace tindleway
