/*
 * Restores each window's saved geometry when it is created and records it again when it closes or
 * the event loop ends. The store holds logical units, so values are divided by the window's scale
 * factor on capture and multiplied on restore. Without a store, which happens when no file path
 * can be found, the window hooks do nothing.
 */
#include "platform/webview/plugins/window_state_plugin.h"

#include "platform/webview/app/app.h"

#include <cmath>
#include <cstdio>

namespace platform::webview {
namespace {

// Rounds to the nearest unit: 1001 physical pixels at scale 1.25 are 800.8, stored as 801.
int logical(double physical, double scale) {
    return int(std::lround(physical / scale));
}

// The length is raised to at least 1 before scaling, so a saved 0 at scale 2 becomes 2 pixels, not
// an empty window.
std::uint32_t physical_length(int logical, double scale) {
    return std::uint32_t(std::lround(std::max(1, logical) * scale));
}

} // namespace

WindowStatePlugin::WindowStatePlugin(std::set<std::string, std::less<>> untracked_labels)
    : untracked_(std::move(untracked_labels)) {}

std::expected<void, std::string> WindowStatePlugin::initialize(App& app) {
    auto file = plugins::window_state_path(app.description().config.identifier);
    if (!file) {
        // Windows then keep their built-in geometry; nothing else depends on the file.
        std::fprintf(stderr, "window geometry not kept: %s\n", file.error().c_str());
        return {};
    }
    store_.emplace(*file, untracked_);
    // A load problem is only reported; the store stays in use, so new geometry is still recorded.
    if (const auto& problem = store_->load_problem()) {
        std::fprintf(stderr, "saved window geometry ignored: %s\n", problem->c_str());
    }
    return {};
}

void WindowStatePlugin::window_created(const Window& window) {
    if (!store_) {
        return;
    }
    auto saved = store_->saved(window.label());
    if (!saved) {
        return;
    }
    double scale = window.scale_factor().value_or(1);
    (void)window.set_decorations(saved->decorated);
    (void)window.set_size(
        {physical_length(saved->width, scale), physical_length(saved->height, scale)});
    (void)window.set_position(
        {int(std::lround(saved->x * scale)), int(std::lround(saved->y * scale))});
    // Maximizing and fullscreen come after size and position, so the window has its normal
    // geometry to return to.
    if (saved->maximized) {
        (void)window.maximize();
    }
    if (saved->fullscreen) {
        (void)window.set_fullscreen(true);
    }
}

void WindowStatePlugin::window_event(const Window& window, const WindowEvent& event) {
    // Captured while the window can still be asked, since loop_ended only sees the windows the
    // application still lists.
    if (event.kind() == WindowEvent::Kind::close_requested) {
        capture(window);
    }
}

void WindowStatePlugin::loop_ended(App& app) {
    if (!store_) {
        return;
    }
    for (const Window& window : app.windows()) {
        capture(window);
    }
    if (auto saved = store_->save(); !saved) {
        std::fprintf(stderr, "window geometry not saved: %s\n", saved.error().c_str());
    }
}

void WindowStatePlugin::capture(const Window& window) {
    if (!store_ || !store_->is_tracked(window.label())) {
        return;
    }
    auto size = window.inner_size();
    auto position = window.outer_position();
    if (!size || !position) {
        return;
    }
    double scale = window.scale_factor().value_or(1);
    plugins::WindowGeometry geometry{
        .width = logical(size->width, scale),
        .height = logical(size->height, scale),
        .x = logical(position->x, scale),
        .y = logical(position->y, scale),
        .maximized = window.is_maximized().value_or(false),
        .decorated = window.is_decorated().value_or(true),
        .fullscreen = window.is_fullscreen().value_or(false),
    };
    // A maximized or fullscreen window keeps the size and place it will return to.
    if (geometry.maximized || geometry.fullscreen) {
        // A window saved as 800 by 600 and now maximized at 1920 by 1080 keeps 800 by 600. With no
        // earlier record, the current values are stored.
        if (auto before = store_->saved(window.label())) {
            geometry.width = before->width;
            geometry.height = before->height;
            geometry.x = before->x;
            geometry.y = before->y;
        }
    }
    store_->record(window.label(), geometry);
}

} // namespace platform::webview
