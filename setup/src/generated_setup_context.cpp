#include "setup/src/generated_setup_context.h"

#include "platform/system/fatal_error.h"
#include "platform/webview/acl/framework_permissions.h"
#include "platform/webview/window/window_icon.h"
#include "setup/src/build_settings.h"
#include "setup/src/setup_program_icon.h"

namespace tindleway::setup {
namespace {

using platform::webview::AppConfig;
using platform::webview::PackageIdentity;
using platform::webview::RuleSet;

constexpr std::string_view framework_ipc_origin = "http://ipc.localhost";

// Nothing outside the program: scripts, pictures and fonts come from the compiled-in pages, and
// requests go to the program only.
AppConfig setup_config() {
    AppConfig config;
    config.product_name = "Tindleway Setup";
    config.identifier = "com.tindleway.setup";
    config.security_policy["connect-src"] = "ipc: " + std::string(framework_ipc_origin);
    config.security_policy["default-src"] = "'self'";
    config.security_policy["font-src"] = "'self'";
    config.security_policy["img-src"] = "'self'";
    config.security_policy["script-src"] = "'self'";
    config.security_policy["style-src"] = "'self' 'unsafe-inline'";
    config.page_folder = "../ui";
    config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/icon.ico"};
    config.global_page_api = true;
    return config;
}

PackageIdentity setup_package_identity() {
    const auto version = platform::text::parse_semantic_version(build::version);
    if (!version) {
        platform::system::fatal_error("the package version is not a semantic version: " +
                                      version.error());
    }
    return {"Tindleway Setup", *version, "", "", "zozudezed_iruri"};
}

// `setup-window`: the page's own window bar, and nothing else of the framework's.
platform::webview::AccessTable
setup_access_table(const std::map<std::string, platform::webview::PermissionManifest>& manifests) {
    const RuleSet setup_window{
        .identifier = "setup-window",
        .local = true,
        .remote = {},
        .windows = {std::string(setup_window_label)},
        .permissions = {{"core:window", "allow-close"},
                        {"core:window", "allow-minimize"},
                        {"core:window", "allow-start-dragging"}},
    };
    auto table = platform::webview::resolve_access_table(manifests, {&setup_window, 1});
    if (!table) {
        platform::system::fatal_error("the setup window's permissions do not resolve: " +
                                      table.error());
    }
    return std::move(*table);
}

} // namespace

platform::webview::AppDescription generated_setup_context(platform::webview::PageTable pages) {
    platform::webview::AppDescription description;
    description.config = setup_config();
    description.pages = std::move(pages);
    description.default_window_icon = platform::webview::default_window_icon(setup_program_icon());
    description.package = setup_package_identity();
    // The framework's own lists only: it has no opener plugin, so no opener page API goes into
    // the page and there is no opener manifest to carry.
    description.permission_manifests = platform::webview::framework_permission_manifests();
    description.access_table = setup_access_table(description.permission_manifests);
    return description;
}

} // namespace tindleway::setup
