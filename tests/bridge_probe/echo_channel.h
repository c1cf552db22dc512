#pragma once

namespace bridge_probe {

/// Gives the pages of every open window `webkit.messageHandlers.probe_echo`, which answers each
/// message at once with an empty string: the engine's bare round trip, to compare the bridge
/// with. On the main thread, once the windows exist.
void install_echo_channel();

} // namespace bridge_probe
