#include "tests/bridge_probe/probe_options.h"

#include <charconv>

namespace bridge_probe {

std::expected<ProbeOptions, std::string>
parse_probe_options(std::span<const std::string> arguments) {
    ProbeOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--echo") {
            options.echo = true;
        } else if (argument == "--setup") {
            options.setup = true;
        } else if (argument == "--delay-ms") {
            if (++i == arguments.size()) {
                return std::unexpected(std::string("--delay-ms needs a number"));
            }
            const std::string& text = arguments[i];
            long long milliseconds = 0;
            auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), milliseconds);
            if (error != std::errc() || end != text.data() + text.size() || milliseconds < 0) {
                return std::unexpected("not a delay: " + text);
            }
            options.delay = std::chrono::milliseconds(milliseconds);
        } else if (auto equals = argument.find('='); equals != std::string::npos && equals > 0) {
            options.windows.push_back({argument.substr(0, equals), argument.substr(equals + 1)});
        } else {
            return std::unexpected("not a window: " + argument);
        }
    }
    if (options.windows.empty()) {
        return std::unexpected(std::string("no window to open"));
    }
    return options;
}

} // namespace bridge_probe
