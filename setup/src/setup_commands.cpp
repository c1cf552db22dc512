/*
 * Does the work behind the setup commands: telling what is installed, opening a site page,
 * starting the program and running the installer. Failures travel as text, in std::expected or
 * through the responder. The program's path and version are asked of the uninstall entry anew each
 * time, so nothing is cached between commands.
 */
#include "setup/src/setup_commands.h"

#include "platform/system/os_error.h"
#include "platform/system/process.h"
#include "setup/src/build_settings.h"
#include "setup/src/uninstall_entry.h"

#include <filesystem>
#include <system_error>

namespace tindleway::setup {

platform::webview::Json to_json(const SetupInfo& info) {
    platform::webview::Json answer = platform::webview::Json::object();
    answer["version"] = info.version;
    answer["installed"] = info.installed ? platform::webview::Json(*info.installed) : nullptr;
    return answer;
}

SetupInfo setup_info() {
    SetupInfo info{std::string(build::version), std::nullopt};
    std::error_code error;
    // A file or a folder counts; a path that cannot be examined counts as nothing.
    if (std::filesystem::exists(installed_exe_path(), error)) {
        info.installed = query_uninstall_value("DisplayVersion").value_or("");
    }
    return info;
}

std::expected<std::string, std::string> setup_page_address(std::string_view page) {
    for (std::string_view known : {"help", "privacy", "terms"}) {
        if (page == known) {
            return std::string(build::site) + "/" + std::string(page);
        }
    }
    return std::unexpected(std::string("unknown page"));
}

platform::webview::Answer open_page(std::string_view page, const AddressOpener& open) {
    auto address = setup_page_address(page);
    if (!address) {
        return std::unexpected(address.error());
    }
    if (auto opened = open(*address); !opened) {
        return std::unexpected(opened.error());
    }
    return nullptr;
}

std::expected<void, std::string> start_installed_program() {
    // Asked once, since each call reads the registry anew: the file and its working folder then
    // come from the same answer.
    const auto program = installed_exe_path();
    auto started = platform::system::start_program(program, {}, {}, program.parent_path());
    if (!started) {
        return std::unexpected(platform::system::os_error_text(started.error()));
    }
    return {};
}

void InstallRuns::install(const BlockingSpawn& spawn,
                          platform::webview::Responder responder) const {
    // exchange sets the flag and tells its old value in one step, so of two simultaneous calls
    // just one gets through.
    if (running_->exchange(true)) {
        responder.reject(std::string(install_running_text));
        return;
    }
    // The job holds its own copies, the shared flag included, so it does not need this object to
    // outlive it.
    spawn([run_installer = run_installer_, running = running_, responder]() {
        auto result = run_installer(true);
        // Cleared before the answer goes out, so a caller that installs again on hearing it is not
        // refused.
        running->store(false);
        if (result) {
            responder.resolve(nullptr);
        } else {
            responder.reject(std::move(result.error()));
        }
    });
}

} // namespace tindleway::setup
