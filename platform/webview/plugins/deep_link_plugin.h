#pragma once

#include "platform/plugins/deep_link_delivery.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/app_builder.h"
#include "platform/webview/app/plugin.h"

namespace platform::webview {

/// Deep-link delivery as a plugin: while the application is built it takes its schemes from the
/// description's "deep-link" settings ({"desktop": {"schemes": [...]}}) and reads the program's
/// own command line. Added with `add_deep_links`.
class DeepLinkPlugin : public Plugin {
public:
    std::string_view name() const override { return "deep-link"; }
    std::expected<void, std::string> initialize(App& app) override;
};

/// Adds the plugin and its delivery, which `deep_links` then reaches.
AppBuilder& add_deep_links(AppBuilder& builder);

/// The deep-link delivery of an application built with `add_deep_links`.
plugins::DeepLinkDelivery& deep_links(const App& app);

} // namespace platform::webview
