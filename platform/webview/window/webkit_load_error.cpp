/*
 * Turns a GError into a LoadError by its domain first and its code second, since codes repeat
 * between domains and mean nothing alone.
 */
#include "platform/webview/window/webkit_load_error.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace platform::webview {

LoadError classify_load_error(const GError& error) {
    // The domain macros call functions that return run-time quarks, so they cannot be case labels
    // and are compared one by one.
    if (error.domain == G_IO_ERROR) {
        switch (error.code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
            return LoadError::cannot_connect;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE:
            return LoadError::server_unreachable;
        case G_IO_ERROR_TIMED_OUT:
            return LoadError::timeout;
        case G_IO_ERROR_CONNECTION_CLOSED:
            return LoadError::connection_reset;
        case G_IO_ERROR_NOT_CONNECTED:
            return LoadError::disconnected;
        case G_IO_ERROR_HOST_NOT_FOUND:
            return LoadError::host_name_not_resolved;
        case G_IO_ERROR_CANCELLED:
            return LoadError::cancelled;
        default:
            return LoadError::other;
        }
    }
    if (error.domain == G_RESOLVER_ERROR) {
        // Any resolver failure but an internal one, a temporary one included, means the name gave
        // no address.
        return error.code == G_RESOLVER_ERROR_INTERNAL ? LoadError::other
                                                       : LoadError::host_name_not_resolved;
    }
    if (error.domain == G_TLS_ERROR) {
        switch (error.code) {
        case G_TLS_ERROR_BAD_CERTIFICATE:
        case G_TLS_ERROR_CERTIFICATE_REQUIRED:
            return LoadError::certificate;
        // The connection went away during the handshake: reset by the peer or closed early.
        case G_TLS_ERROR_NOT_TLS:
        case G_TLS_ERROR_EOF:
            return LoadError::connection_reset;
        default:
            return LoadError::other;
        }
    }
    if (error.domain == WEBKIT_NETWORK_ERROR) {
        return error.code == WEBKIT_NETWORK_ERROR_CANCELLED ? LoadError::cancelled
                                                            : LoadError::other;
    }
    if (error.domain == WEBKIT_POLICY_ERROR) {
        // The code is not looked at: each policy error counts as cancelled, such as a load
        // interrupted by a refusal or turned into a download.
        return LoadError::cancelled;
    }
    // Reached by domains not named above, whatever their code.
    return LoadError::other;
}

} // namespace platform::webview
