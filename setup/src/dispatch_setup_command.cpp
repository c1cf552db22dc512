#include "setup/src/dispatch_setup_command.h"

#include "platform/system/default_handler.h"
#include "platform/webview/bridge/command_args.h"

namespace tindleway::setup {
namespace {

using platform::webview::Answer;
using platform::webview::Invoke;

Answer open_page_command(const Invoke& call) {
    auto page = platform::webview::CommandArgs(call).get<std::string>("page");
    if (!page) {
        return std::unexpected(page.error());
    }
    return open_page(*page, platform::system::open_with_default_handler);
}

// The application ends once the current call has returned; the page need not see the answer.
Answer launch_command(const platform::webview::App& app) {
    if (auto started = start_installed_program(); !started) {
        return std::unexpected(started.error());
    }
    app.exit(0);
    return nullptr;
}

} // namespace

std::optional<SetupCommand> match_setup_command(std::string_view name) noexcept {
    struct Candidate {
        std::string_view name;
        SetupCommand command;
    };
    // One name of each length.
    static constexpr Candidate candidates[] = {
        {"launch", SetupCommand::launch},
        {"install", SetupCommand::install},
        {"open_page", SetupCommand::open_page},
        {"setup_info", SetupCommand::setup_info},
    };
    for (const Candidate& candidate : candidates) {
        if (candidate.name.size() == name.size() && candidate.name == name) {
            return candidate.command;
        }
    }
    return std::nullopt;
}

bool dispatch_setup_command(const InstallRuns& installs, platform::webview::App& app,
                            Invoke&& call) {
    const auto command = match_setup_command(call.command);
    if (!command) {
        return false;
    }
    switch (*command) {
    case SetupCommand::launch:
        call.responder.answer(launch_command(app));
        break;
    case SetupCommand::install:
        installs.install(
            [&app](platform::webview::App::Task job) { app.spawn_blocking(std::move(job)); },
            call.responder);
        break;
    case SetupCommand::open_page:
        call.responder.answer(open_page_command(call));
        break;
    case SetupCommand::setup_info:
        call.responder.answer(to_json(setup_info()));
        break;
    }
    return true;
}

} // namespace tindleway::setup
