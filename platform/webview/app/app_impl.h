#pragma once

// The application's insides, shared by the framework's own files only.

#include "platform/webview/app/app.h"
#include "platform/webview/app/app_builder.h"
#include "platform/webview/app/glib_owner.h"
#include "platform/system/task_pool.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <typeindex>
#include <vector>
#include <webkit2/webkit2.h>

namespace platform::webview {

struct WindowImpl;
struct TrayImpl;

struct AppImpl {
    AppDescription description;
    std::vector<std::string> arguments;
    std::vector<std::unique_ptr<Plugin>> plugins;
    std::map<std::type_index, std::shared_ptr<void>> states;
    CommandHandler command_handler;
    SetupHook setup;
    std::vector<WindowEventHandler> window_event_handlers;

    std::thread::id main_thread = std::this_thread::get_id();
    GMainLoop* loop = nullptr;
    std::atomic<bool> loop_running = false;
    std::atomic<bool> loop_ended = false;
    bool exit_requested = false;
    int exit_code = 0;

    system::TaskPool workers{std::max(2u, std::thread::hardware_concurrency())};
    system::TaskPool blocking{512};

    GObjectOwner<WebKitWebContext> web_context;

    /// Written on the main thread only; read from any thread under the lock.
    mutable std::mutex windows_mutex;
    std::vector<std::shared_ptr<WindowImpl>> windows;

    /// Touched on the main thread only; a tray icon lives as long as the application.
    std::vector<std::shared_ptr<TrayImpl>> trays;

    std::weak_ptr<AppImpl> self;

    App handle() { return App(self.lock()); }
};

/// The process's arguments as the system started it, the program path first.
std::vector<std::string> process_arguments();

/// The engine's context for every web view of the application: data folders, local scheme.
GObjectOwner<WebKitWebContext> make_web_context(AppImpl& app);

/// Serves the compiled-in pages on the local scheme.
void register_local_scheme(WebKitWebContext* context, AppImpl& app);

/// Hands the downloads of every web view to its window's download rule.
void watch_downloads(AppImpl& app);

} // namespace platform::webview
