#pragma once

#include "platform/webview/acl/acl.h"
#include "platform/webview/pages/page_table.h"
#include "platform/image/rgba_image.h"
#include "platform/text/semantic_version.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform::webview {

/// A program's configuration as the framework and its plugins read it.
struct AppConfig {
    std::string product_name;
    std::string version;
    /// Names the single-instance guard and the per-user folders.
    std::string identifier;
    /// Page security policy of the local pages: directive name to its sources, space separated.
    std::map<std::string, std::string> security_policy;
    std::string page_folder;
    std::vector<std::string> bundle_icons;
    bool global_page_api = false;
    /// Plugin name to its settings ("deep-link", "updater").
    std::map<std::string, nlohmann::ordered_json> plugin_settings;
};

/// Who the program is, as a package.
struct PackageIdentity {
    std::string name;
    text::SemanticVersion version;
    std::string authors;
    std::string description;
    std::string package_name;
};

/// A script the framework puts into every page, before the page's own scripts.
struct PageScript {
    std::string name;
    std::string source;
};

/// Everything the framework needs to know about a program before the application is built.
struct AppDescription {
    AppConfig config;
    PageTable pages;
    std::optional<image::RgbaImage> default_window_icon;
    PackageIdentity package;
    std::map<std::string, PermissionManifest> permission_manifests;
    AccessTable access_table;
    std::vector<PageScript> page_scripts;
};

} // namespace platform::webview
