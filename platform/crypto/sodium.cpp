#include "platform/crypto/sodium.h"

#include "platform/system/fatal_error.h"

#include <sodium.h>

namespace platform::crypto {

void ensure_sodium() {
    // Static initialisation is thread-safe, so concurrent first callers wait for one init.
    static const bool started = sodium_init() >= 0;
    if (!started)
        system::fatal_error("libsodium could not be initialised");
}

} // namespace platform::crypto
