/*
 * Connects deep-link delivery to the application's life. add_deep_links registers both the plugin
 * and the delivery object it fills, and initialize later hands that object the configured schemes
 * and the command line. A malformed setting makes initialize fail, while an absent one just means
 * no schemes.
 */
#include "platform/webview/plugins/deep_link_plugin.h"

namespace platform::webview {
namespace {

std::expected<std::vector<std::string>, std::string> configured_schemes(const AppConfig& config) {
    const auto settings = config.plugin_settings.find("deep-link");
    if (settings == config.plugin_settings.end()) {
        return std::vector<std::string>{};
    }
    // Settings that are not an object yield end() here, so the next check turns them down without
    // a lookup.
    const auto& desktop =
        settings->second.is_object() ? settings->second.find("desktop") : settings->second.end();
    if (desktop == settings->second.end() || !desktop->is_object() ||
        !desktop->contains("schemes") || !(*desktop)["schemes"].is_array()) {
        return std::unexpected(std::string("the deep-link settings name no list of schemes"));
    }
    std::vector<std::string> names;
    for (const auto& scheme : (*desktop)["schemes"]) {
        if (!scheme.is_string()) {
            return std::unexpected(std::string("a deep-link scheme is not a text"));
        }
        names.push_back(scheme.get<std::string>());
    }
    return names;
}

} // namespace

std::expected<void, std::string> DeepLinkPlugin::initialize(App& app) {
    auto schemes = configured_schemes(app.description().config);
    if (!schemes) {
        return std::unexpected(schemes.error());
    }
    auto& delivery = deep_links(app);
    // The schemes go in first, so the delivery already has them when it goes through the
    // arguments.
    delivery.set_schemes(std::move(*schemes));
    delivery.read_start_arguments(app.arguments());
    return {};
}

AppBuilder& add_deep_links(AppBuilder& builder) {
    return builder.plugin(std::make_unique<DeepLinkPlugin>()).manage<plugins::DeepLinkDelivery>();
}

plugins::DeepLinkDelivery& deep_links(const App& app) {
    return app.state<plugins::DeepLinkDelivery>();
}

} // namespace platform::webview
