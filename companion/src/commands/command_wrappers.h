#pragma once

#include "companion/src/commands/command_args.h"
#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"

#include <utility>

namespace tindleway {

/// Runs a command inside the call: `command` gathers what it receives from the arguments reader,
/// does its work and gives its answer, which answers the page once.
template <class Command>
void run_in_call(platform::webview::Invoke call, Command&& command) {
    CommandArgs args(call);
    platform::webview::Answer answer = std::forward<Command>(command)(args);
    call.responder.answer(std::move(answer));
}

/// Moves the call into a detached task handed to `spawn` and returns at once. The task gathers
/// the arguments, so their failures too are answered from there.
template <class Spawn, class Command>
void run_as_task_on(Spawn&& spawn, platform::webview::Invoke call, Command command) {
    std::forward<Spawn>(spawn)([call = std::move(call), command = std::move(command)]() mutable {
        run_in_call(std::move(call), std::move(command));
    });
}

/// Runs a task command on the application's worker pool.
template <class Command>
void run_as_task(const platform::webview::App& app, platform::webview::Invoke call,
                 Command command) {
    run_as_task_on([&app](platform::webview::App::Task task) { app.spawn(std::move(task)); },
                   std::move(call), std::move(command));
}

} // namespace tindleway
