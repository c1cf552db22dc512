#include "companion/src/commands/update_commands.h"

#include "companion/src/startup/app_state.h"
#include "platform/plugins/http_get.h"
#include "platform/plugins/self_updater.h"
#include "platform/system/main_loop_timer.h"

#include <chrono>

namespace tindleway {
namespace {

using namespace std::chrono_literals;

constexpr auto first_look_delay = 8s;
constexpr auto look_interval = 21'600s;

std::optional<std::string> held_version(const AppState& state) {
    return state.ready_update.read([](const std::optional<ReadyUpdate>& held) {
        return held ? std::optional(held->update.version) : std::nullopt;
    });
}

void look_after(const platform::webview::App& app, std::chrono::milliseconds delay) {
    platform::system::run_on_main_loop_after(delay, [app] {
        app.spawn_blocking([app] {
            download_update(app);
            look_after(app, look_interval);
        });
    });
}

} // namespace

std::optional<std::string> download_update(const platform::webview::App& app) {
    auto& state = app.state<AppState>();
    if (auto version = held_version(state))
        return version;
    const auto& config = app.description().config;
    const auto settings = config.plugin_settings.find("updater");
    if (settings == config.plugin_settings.end())
        return std::nullopt;
    const auto updater = platform::plugins::Updater::build(settings->second, config.version);
    if (!updater)
        return std::nullopt;
    auto update = updater->check();
    if (!update || !*update)
        return std::nullopt;
    auto bytes = platform::plugins::download_update(**update);
    if (!bytes)
        return std::nullopt;
    std::string version = (*update)->version;
    state.ready_update.replace(ReadyUpdate{std::move(**update), std::move(*bytes)});
    (void)app.emit_all(update_ready_event, version);
    return version;
}

void update_loop(const platform::webview::App& app) {
    platform::plugins::start_http_client();
    look_after(app, first_look_delay);
}

platform::webview::Answer check_update_command(const platform::webview::App& app,
                                               const CommandArgs&) {
    const auto version = download_update(app);
    return version ? platform::webview::Json(*version) : platform::webview::Json(nullptr);
}

platform::webview::Answer install_update_command(const platform::webview::App& app,
                                                 const CommandArgs&) {
    const auto held = app.state<AppState>().ready_update.take();
    if (!held)
        return std::unexpected("no update waiting");
    if (auto verified = platform::plugins::verify_update(held->update, held->bytes); !verified)
        return std::unexpected(verified.error());
    return std::unexpected(platform::plugins::install_update(held->update, held->bytes));
}

} // namespace tindleway
