#include "companion/src/commands/autostart.h"

#include "platform/registry/autostart_folder.h"
#include "platform/registry/registry.h"
#include "platform/system/program_path.h"

namespace tindleway {
namespace {

namespace registry = platform::registry;

std::string windows_said_no(const registry::Error& error) {
    return "Windows said no (" + std::to_string(error.code) + ")";
}

} // namespace

bool read_autostart() {
    return registry::get_value(registry::Hive::current_user, registry::run_key_path,
                               autostart_value_name, registry::accept(registry::ValueType::sz))
        .has_value();
}

std::string autostart_command(const std::filesystem::path& program) {
    return "\"" + program.string() + "\" --minimized";
}

std::expected<bool, std::string> set_autostart(bool on) {
    if (on) {
        // A path the autostart entry cannot carry would start nothing, or something else.
        auto found = platform::system::current_program_path();
        if (!found) {
            return std::unexpected(found.error());
        }
        auto program = platform::system::program_path_for_command_line(*found);
        if (!program) {
            return std::unexpected(program.error());
        }
        auto written = registry::set_key_value(registry::Hive::current_user, registry::run_key_path,
                                               autostart_value_name,
                                               registry::string_value(autostart_command(*program)));
        if (!written) {
            return std::unexpected(windows_said_no(written.error()));
        }
    } else {
        auto deleted = registry::delete_key_value(registry::Hive::current_user,
                                                  registry::run_key_path, autostart_value_name);
        if (!deleted && deleted.error().code != registry::result_code::file_not_found) {
            return std::unexpected(windows_said_no(deleted.error()));
        }
    }
    return read_autostart();
}

platform::webview::Answer get_autostart_command(const platform::webview::App&, const CommandArgs&) {
    return platform::webview::Json(read_autostart());
}

platform::webview::Answer set_autostart_command(const platform::webview::App&,
                                                const CommandArgs& args) {
    const auto on = args.get<bool>("on");
    if (!on) {
        return std::unexpected(on.error());
    }
    const auto state = set_autostart(*on);
    if (!state) {
        return std::unexpected(state.error());
    }
    return platform::webview::Json(*state);
}

} // namespace tindleway
