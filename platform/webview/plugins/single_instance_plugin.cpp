/*
 * Claims the single-instance guard while the application is built and keeps it for as long as the
 * plugin lives. If another instance holds the guard, this process exits; otherwise later launches
 * reach the stored handler through the callback given to the claim.
 */
#include "platform/webview/plugins/single_instance_plugin.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform::webview {

SingleInstancePlugin::SingleInstancePlugin(SecondInstanceHandler on_second_instance)
    : on_second_instance_(std::move(on_second_instance)) {}

std::expected<void, std::string> SingleInstancePlugin::initialize(App& app) {
    std::error_code error;
    // If the directory cannot be read, the error is swallowed and an empty path is passed on.
    std::string working_directory = std::filesystem::current_path(error).string();
    auto claim = plugins::claim_single_instance(
        app.description().config.identifier, app.arguments(), working_directory,
        [app, handler = on_second_instance_](std::vector<std::string> arguments,
                                             std::string directory) mutable {
            if (handler) {
                handler(app, std::move(arguments), std::move(directory));
            }
        });
    if (!claim) {
        // Without a guard the program still runs; a second launch then runs beside it.
        std::fprintf(stderr, "single-instance guard unavailable: %s\n", claim.error().c_str());
        return {};
    }
    if (std::holds_alternative<plugins::HandOver>(*claim)) {
        app.exit(0);
    }
    // std::get throws on a HandOver, so this line relies on the exit above not returning.
    primary_.emplace(std::get<plugins::PrimaryInstance>(std::move(*claim)));
    return {};
}

} // namespace platform::webview
