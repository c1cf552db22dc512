#pragma once

#include "platform/webview/bridge/command_args.h"

namespace tindleway {

/// The framework's reader of a call's page arguments; the program's own argument types add their
/// `ArgumentReader` next to the type (`Toast` in toast.h).
using platform::webview::CommandArgs;

} // namespace tindleway
