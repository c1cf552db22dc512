#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tindleway::setup {

/// Writes the carried installer package to the private temporary folder and runs it into
/// `install_dir()`. Silent (for `install`): waits, always deletes the file, and succeeds only
/// with exit code 0 and the main program in place; an error is the text for the page. Wizard
/// (the start-up fallback): starts the package's own wizard and returns at once; the file stays
/// for the running wizard, and the error is the system's text alone. Defined beside the carried
/// package (setup_carried_installer).
std::expected<void, std::string> run_installer(bool silent);

/// run_installer with another package in place of the carried one.
std::expected<void, std::string> run_installer_package(std::span<const std::uint8_t> package,
                                                       bool silent);

} // namespace tindleway::setup
