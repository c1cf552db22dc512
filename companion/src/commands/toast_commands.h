#pragma once

#include "companion/src/commands/toast.h"

#include <expected>
#include <string>

namespace tindleway {

/// A notice from a page made fit to queue: its picture kept only for an https or same-site
/// address (as the address's serialisation), title and body cleaned and cut to 90 and 200
/// characters, its link kept only when it is a site path. "no title" when the cleaned title is
/// empty.
std::expected<Toast, std::string> clean_toast(Toast toast);

} // namespace tindleway
