#pragma once

#include "platform/webview/app/app.h"

#include <string>
#include <vector>

namespace tindleway {

/// The single-instance guard's callback in the running instance: a later launch shows the main
/// window. Its arguments and working directory change nothing else.
void on_second_instance(platform::webview::App& app, std::vector<std::string> arguments,
                        std::string working_directory);

} // namespace tindleway
