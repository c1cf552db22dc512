#pragma once

#include "platform/webview/app/app.h"

#include <string>
#include <vector>

namespace tindleway {

/// The single-instance guard's callback in the running instance: a link of the program's scheme
/// as the later launch's only argument goes to the deep-link delivery, then the main window is
/// shown. The working directory is not used.
void on_second_instance(platform::webview::App& app, std::vector<std::string> arguments,
                        std::string working_directory);

} // namespace tindleway
