#pragma once

namespace tindleway {

/// The program's main routine: assembles the application, builds it and runs its event loop.
/// The process ends from inside the loop, or stops at a start-up failure.
[[noreturn]] void run_application();

} // namespace tindleway
