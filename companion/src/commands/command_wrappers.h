#pragma once

#include "companion/src/commands/command_args.h"
#include "companion/src/commands/command_table.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <utility>

namespace tindleway {

/// Runs a command inside the call: its handler gathers what it receives, does its work and gives
/// its answer, which answers the page once.
inline void run_in_call(const platform::webview::App& app, platform::webview::Invoke call,
                        Command::Handler handler) {
    CommandArgs args(call);
    platform::webview::Answer answer = handler(app, args);
    call.responder.answer(std::move(answer));
}

/// Runs a command where its row says. A task is handed to `spawn` (application, task) and owns
/// what it uses: its own copy of the application handle and the whole call; it reads the
/// arguments, so their failures too are answered from there.
template <class Spawn>
void run_command(const Command& command, const platform::webview::App& app,
                 platform::webview::Invoke&& call, Spawn&& spawn) {
    switch (command.runs) {
    case Runs::in_call:
        run_in_call(app, std::move(call), command.handler);
        return;
    case Runs::as_task:
        std::forward<Spawn>(spawn)(
            app, [app, call = std::move(call), handler = command.handler]() mutable {
                run_in_call(app, std::move(call), handler);
            });
        return;
    }
}

} // namespace tindleway
