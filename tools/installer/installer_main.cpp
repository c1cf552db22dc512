// The installer package: one program file carrying the main program. Modes: /S (silent), /P
// (passive) with /R (start the program when done), or the wizard; /D=<folder> stands last.
#include "tools/installer/install_options.h"
#include "tools/installer/install_steps.h"
#include "tools/installer/installed_program.h"
#include "tools/installer/progress_window.h"
#include "tools/installer/wizard_window.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

int install_silently(const std::filesystem::path& folder, bool start_when_done) {
    using namespace installer;
    if (program_is_running()) {
        std::fputs("Tindleway is running; close it, then install again\n", stderr);
        return exit_code::program_running;
    }
    return install_and_start(folder, start_when_done, [](std::string_view) {});
}

} // namespace

int main(int argc, char** argv) {
    using namespace installer;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto options = parse_install_options(arguments);
    if (!options) {
        std::fprintf(stderr, "%s\n", options.error().c_str());
        return exit_code::bad_command_line;
    }
    std::filesystem::path folder;
    if (options->folder) {
        folder = *options->folder;
    } else if (auto proposed = default_install_folder()) {
        folder = *proposed;
    } else if (options->mode != Mode::wizard) {
        std::fprintf(stderr, "no install folder: %s\n", proposed.error().c_str());
        return exit_code::failed;
    }
    switch (options->mode) {
    case Mode::silent:
        return install_silently(folder, options->start_when_done);
    case Mode::passive:
        return run_passive(folder, options->start_when_done);
    case Mode::wizard:
        return run_wizard(folder, options->start_when_done);
    }
    return exit_code::failed;
}
