#pragma once

#include <cstddef>
#include <glib-object.h>
#include <memory>
#include <utility>

namespace platform::webview {

/// How a reference-counted GLib type takes and drops a reference. GObject types (JSCContext
/// among them) need nothing more; other types (GBytes, GVariant, the engine's boxed types such as
/// WebKitScriptMessageReply, next to the engine's code) have a specialization.
template <class T>
struct GRefTraits {
    static T* ref(T* object) { return static_cast<T*>(g_object_ref(object)); }
    static void unref(T* object) { g_object_unref(object); }
};

template <>
struct GRefTraits<GBytes> {
    static GBytes* ref(GBytes* bytes) { return g_bytes_ref(bytes); }
    static void unref(GBytes* bytes) { g_bytes_unref(bytes); }
};

template <>
struct GRefTraits<GUri> {
    static GUri* ref(GUri* uri) { return g_uri_ref(uri); }
    static void unref(GUri* uri) { g_uri_unref(uri); }
};

template <>
struct GRefTraits<GVariant> {
    static GVariant* ref(GVariant* value) { return g_variant_ref(value); }
    static void unref(GVariant* value) { g_variant_unref(value); }
};

/// Owns one reference of a reference-counted GLib object; a copy holds a reference of its own.
template <class T>
class GRef {
public:
    GRef() = default;
    GRef(std::nullptr_t) {}
    /// Takes over a reference the caller holds (a new object, or a floating one sunk).
    explicit GRef(T* owned) : object_(owned) {}
    /// Takes a reference of its own to an object somebody else owns.
    static GRef share(T* object) { return GRef(object ? GRefTraits<T>::ref(object) : nullptr); }

    GRef(const GRef& other)
        : object_(other.object_ ? GRefTraits<T>::ref(other.object_) : nullptr) {}
    GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GRef& operator=(GRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GRef() { reset(); }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    /// Hands the reference held over to the caller.
    [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }
    /// Drops the reference held and takes over `owned`.
    void reset(T* owned = nullptr) {
        if (object_) {
            GRefTraits<T>::unref(object_);
        }
        object_ = owned;
    }

private:
    T* object_ = nullptr;
};

/// The owner of a GObject: the same owner as every other GLib reference.
template <class T>
using GObjectOwner = GRef<T>;

/// Owns one (sunk) reference of a GVariant.
using GVariantOwner = GRef<GVariant>;
/// Owns one reference of a GBytes.
using GBytesOwner = GRef<GBytes>;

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
