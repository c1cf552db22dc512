#include "tools/installer/installed_program.h"

#include "platform/plugins/single_instance.h"
#include "platform/system/known_folders.h"
#include "platform/system/program_path.h"
#include "tools/installer/install_names.h"

#include <thread>

namespace installer {

std::expected<std::filesystem::path, std::string> default_install_folder() {
    const auto data = platform::system::local_data_folder();
    if (!data) {
        return std::unexpected(data.error());
    }
    return *data / "Programs" / "Tindleway";
}

std::filesystem::path program_in(const std::filesystem::path& folder) {
    return folder / platform::system::program_file_name(program_base_name);
}

std::expected<std::filesystem::path, std::string> icon_file() {
    const auto data = platform::system::local_data_folder();
    if (!data) {
        return std::unexpected(data.error());
    }
    return *data / "icons/hicolor/256x256/apps" / (std::string(icon_name) + ".png");
}

bool program_is_running() {
    return platform::plugins::is_instance_running(program_identifier).value_or(false);
}

bool wait_for_program_to_end(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (program_is_running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace installer
