#pragma once

#include <filesystem>

namespace installer {

/// The installer's own wizard, titled "Tindleway Installer", with `folder` proposed; says so
/// when the web-view runtime is missing. Answers the exit code: 0 once Tindleway is installed,
/// else the code of why not (cancelled, failed, no display).
int run_wizard(const std::filesystem::path& folder, bool start_when_done);

} // namespace installer
