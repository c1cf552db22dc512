#include "setup/src/carried_installer.h"

#include "setup/src/installer_run.h"

namespace tindleway::setup {

std::expected<void, std::string> run_installer(bool silent) {
    return run_installer_package(carried_installer(), silent);
}

} // namespace tindleway::setup
