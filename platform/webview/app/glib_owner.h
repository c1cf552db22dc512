#pragma once

#include <glib-object.h>
#include <memory>

namespace platform::webview {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};

/// Owns one reference of a GObject.
template <class T>
using GObjectOwner = std::unique_ptr<T, GObjectRelease>;

/// Takes a reference of its own to an object somebody else owns.
template <class T>
GObjectOwner<T> add_ref(T* object) {
    return GObjectOwner<T>(static_cast<T*>(g_object_ref(object)));
}

struct GFreeRelease {
    void operator()(gpointer memory) const { g_free(memory); }
};

/// Owns a string GLib allocated.
using GCharOwner = std::unique_ptr<char, GFreeRelease>;

struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};

/// Owns a GError.
using GErrorOwner = std::unique_ptr<GError, GErrorRelease>;

} // namespace platform::webview
