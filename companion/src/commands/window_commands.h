#pragma once

#include "companion/src/commands/command_args.h"
#include "companion/src/startup/app_state.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"
#include "platform/webview/window/window.h"

namespace tindleway {

/// The program's basic facts: {"version", "site", "start"}, where "start" is the site path that
/// was waiting for the main window (taken, so it is delivered once) or null.
platform::webview::Json app_info(AppState& state);

/// Maximizes the window, or restores it when it is maximized.
void win_toggle_maximize(const platform::webview::Window& window);

/// Keeps the window above others or stops doing so; true only when pinning took effect.
bool win_pin(const platform::webview::Window& window, bool on);

/// `app_info`: answers `app_info` for the application's state.
platform::webview::Answer app_info_command(const platform::webview::App& app,
                                           const CommandArgs& args);
/// `win_minimize`: minimizes the calling window.
platform::webview::Answer win_minimize_command(const platform::webview::App& app,
                                               const CommandArgs& args);
/// `win_toggle_maximize`: maximizes or restores the calling window.
platform::webview::Answer win_toggle_maximize_command(const platform::webview::App& app,
                                                      const CommandArgs& args);
/// `win_close`: hides the calling window, which keeps its page and can be shown again.
platform::webview::Answer win_close_command(const platform::webview::App& app,
                                            const CommandArgs& args);
/// `win_pin`: pins the calling window on top ("on" true) or unpins it.
platform::webview::Answer win_pin_command(const platform::webview::App& app,
                                          const CommandArgs& args);

} // namespace tindleway
