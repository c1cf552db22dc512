/*
 * Keeps the table of window kinds and answers questions from it by scanning. The close handler
 * uses the same table: it looks the window up by its label and hides it instead of letting it
 * close when the kind says so.
 */
#include "companion/src/windows/window_kinds.h"

#include "companion/src/windows/chat_window.h"
#include "companion/src/windows/main_window.h"

#include <algorithm>
#include <array>

namespace tindleway {
namespace {

// A new kind of window is described in its own file and listed here.
constexpr std::array kinds{&main_window, &chat_window};

} // namespace

std::span<const WindowKind* const> window_kinds() {
    return kinds;
}

const WindowKind* find_window_kind(std::string_view label) {
    // The projection is applied to a pointer, which `std::invoke` dereferences, so labels are
    // compared and not addresses.
    auto found = std::ranges::find(kinds, label, &WindowKind::label);
    return found == kinds.end() ? nullptr : *found;
}

std::set<std::string, std::less<>> labels_without_kept_geometry() {
    std::set<std::string, std::less<>> labels;
    for (const WindowKind* kind : kinds) {
        if (!kind->keeps_geometry) {
            labels.emplace(kind->label);
        }
    }
    return labels;
}

void on_main_window_event(const platform::webview::Window& window,
                          platform::webview::WindowEvent& event) {
    if (event.kind() != platform::webview::WindowEvent::Kind::close_requested) {
        return;
    }
    const WindowKind* kind = find_window_kind(window.label());
    // The lookup gives null for a label of no kind; such a window closes as usual.
    if (kind && kind->on_close == OnClose::hide) {
        // Without this the close would still go ahead and hiding would be pointless.
        event.prevent_close();
        (void)window.hide();
    }
}

} // namespace tindleway
