#include "tools/installer/install_options.h"

namespace installer {
namespace {

constexpr std::string_view folder_option = "/D=";

std::string unknown_argument(std::string_view argument, std::string_view usage) {
    return "unknown argument \"" + std::string(argument) + "\"; " + std::string(usage);
}

} // namespace

std::expected<InstallOptions, std::string>
parse_install_options(std::span<const std::string_view> arguments) {
    constexpr std::string_view usage = "the installer takes /S (silent) or /P (passive), /R "
                                       "(start Tindleway when done) and /D=<folder> (last)";
    InstallOptions options;
    bool mode_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.starts_with(folder_option)) {
            std::string folder(argument.substr(folder_option.size()));
            for (std::size_t rest = i + 1; rest < arguments.size(); ++rest) {
                folder += ' ';
                folder += arguments[rest];
            }
            if (!folder.empty()) {
                options.folder = std::move(folder);
            }
            break;
        }
        if (argument == "/S" || argument == "/P") {
            const Mode mode = argument == "/S" ? Mode::silent : Mode::passive;
            if (mode_given && options.mode != mode) {
                return std::unexpected(std::string("/S and /P exclude each other; ") +
                                       std::string(usage));
            }
            options.mode = mode;
            mode_given = true;
        } else if (argument == "/R") {
            options.start_when_done = true;
        } else {
            return std::unexpected(unknown_argument(argument, usage));
        }
    }
    return options;
}

std::expected<bool, std::string>
parse_uninstall_silent(std::span<const std::string_view> arguments) {
    bool silent = false;
    for (const std::string_view argument : arguments) {
        if (argument != "/S") {
            return std::unexpected(unknown_argument(argument, "the uninstaller takes /S (silent)"));
        }
        silent = true;
    }
    return silent;
}

} // namespace installer
