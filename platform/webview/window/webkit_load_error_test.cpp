/*
 * Feeds classify_load_error a table of error domains and codes and compares each result with the
 * class the row expects.
 */
#include "platform/webview/window/webkit_load_error.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

namespace platform::webview {
namespace {

// A new mapping in the classifier needs a row here. Besides the named codes, the table covers the
// fallbacks: permission denied, a failed handshake and a general network failure each reach other
// inside a known domain, and the last row does so from an unknown one.
TEST(LoadError, SortsTheEnginesFailuresIntoTheRulesClasses) {
    struct Case {
        GQuark domain;
        int code;
        LoadError expected;
    };
    const Case cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, LoadError::cannot_connect},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, LoadError::server_unreachable},
        {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, LoadError::server_unreachable},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, LoadError::timeout},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, LoadError::connection_reset},
        {G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, LoadError::disconnected},
        {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, LoadError::host_name_not_resolved},
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, LoadError::cancelled},
        {G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, LoadError::other},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, LoadError::host_name_not_resolved},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, LoadError::host_name_not_resolved},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_INTERNAL, LoadError::other},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, LoadError::certificate},
        {G_TLS_ERROR, G_TLS_ERROR_CERTIFICATE_REQUIRED, LoadError::certificate},
        // What a connection reset in the middle of the handshake arrives as.
        {G_TLS_ERROR, G_TLS_ERROR_NOT_TLS, LoadError::connection_reset},
        {G_TLS_ERROR, G_TLS_ERROR_EOF, LoadError::connection_reset},
        {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, LoadError::other},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, LoadError::cancelled},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, LoadError::other},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
         LoadError::cancelled},
        {g_quark_from_static_string("elsewhere"), 1, LoadError::other},
    };
    for (const Case& c : cases) {
        // GError's message is a non-const pointer, hence the cast on the literal. The error lives
        // on the stack and must not be passed to g_error_free, which would try to free both.
        GError error{c.domain, c.code, const_cast<char*>("x")};
        // EXPECT_EQ lets the remaining rows run after a mismatch, and the added text tells which
        // domain and code failed.
        EXPECT_EQ(classify_load_error(error), c.expected)
            << g_quark_to_string(c.domain) << " " << c.code;
    }
}

} // namespace
} // namespace platform::webview
