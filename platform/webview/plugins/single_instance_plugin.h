#pragma once

#include "platform/plugins/single_instance.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/plugin.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::webview {

/// Hears, in the running instance, each later launch's arguments and working directory.
using SecondInstanceHandler = std::function<void(App& app, std::vector<std::string> arguments,
                                                 std::string working_directory)>;

/// The single-instance guard as a plugin, keyed by the application identifier. A later launch
/// hands over to the running instance and ends with exit code 0 while the application is built.
class SingleInstancePlugin : public Plugin {
public:
    explicit SingleInstancePlugin(SecondInstanceHandler on_second_instance);

    std::string_view name() const override { return "single-instance"; }
    std::expected<void, std::string> initialize(App& app) override;

private:
    SecondInstanceHandler on_second_instance_;
    std::optional<plugins::PrimaryInstance> primary_;
};

} // namespace platform::webview
