#pragma once

namespace tindleway::setup {

/// The setup program: with the web-view runtime missing, starts the carried installer's own
/// wizard and returns (the process then ends with 0); with it present, runs the setup window
/// from the carried web-view module, which never returns.
void setup_main();

} // namespace tindleway::setup
