#pragma once

namespace platform::crypto {

/// Initialises libsodium once per process; a library that cannot start is fatal.
void ensure_sodium();

} // namespace platform::crypto
