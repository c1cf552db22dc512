#pragma once

#include "platform/webview/app/app.h"
#include "platform/webview/app/invoke.h"
#include "setup/src/webview_module.h"

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tindleway::setup {

/// What the setup program carries and what is installed, as `setup_info` answers it.
struct SetupInfo {
    std::string version;
    /// None when no main program file is installed; else the installed version, or "" when it
    /// cannot be read.
    std::optional<std::string> installed;
};

/// {"version": …, "installed": … or null}, in this order.
platform::webview::Json to_json(const SetupInfo& info);

/// Reads the installed program's file and the uninstall entry afresh.
SetupInfo setup_info();

/// The product site's address of a help or legal page ("help", "privacy", "terms"); any other
/// name is "unknown page".
std::expected<std::string, std::string> setup_page_address(std::string_view page);

/// Hands an address to the system's handler for it; the error is the system's text.
using AddressOpener = std::function<std::expected<void, std::string>(std::string_view address)>;

/// `open_page`: opens the named page of the product site in the user's browser.
platform::webview::Answer open_page(std::string_view page, const AddressOpener& open);

/// Starts the installed main program with no arguments in its own folder, without waiting;
/// the error is the system's text of the failed start.
std::expected<void, std::string> start_installed_program();

/// Runs a job on the blocking side of the worker pool.
using BlockingSpawn = std::function<void(platform::webview::App::Task job)>;

/// The silent installer run of `install`, one at a time: the run writes the one temporary file
/// of this process, which two runs would write and delete under each other.
class InstallRuns {
public:
    explicit InstallRuns(InstallerRun run_installer) : run_installer_(run_installer) {}

    /// Hands the run to `spawn` and answers the call from there: null once the installer has
    /// succeeded, else its error text. A call while a run is in progress is refused at once.
    void install(const BlockingSpawn& spawn, platform::webview::Responder responder) const;

private:
    InstallerRun run_installer_;
    std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
};

/// The refusal of an `install` while another one runs.
inline constexpr std::string_view install_running_text = "an installation is already running";

} // namespace tindleway::setup
