#include "platform/webview/acl/local_origin.h"
#include "platform/webview/window/webkit_load_error.h"
#include "platform/webview/window/window_impl.h"

#include <gdk/gdkkeysyms.h>

namespace platform::webview {

template <>
struct GRefTraits<WebKitSecurityOrigin> {
    static WebKitSecurityOrigin* ref(WebKitSecurityOrigin* origin) {
        return webkit_security_origin_ref(origin);
    }
    static void unref(WebKitSecurityOrigin* origin) { webkit_security_origin_unref(origin); }
};

namespace {

GdkRGBA gdk_color(Rgba color) {
    return {color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
}

WindowImpl& window_of(gpointer data) {
    return *static_cast<WindowImpl*>(data);
}

constexpr const char* window_key = "platform-webview-window";

std::shared_ptr<WindowImpl> window_of_view(WebKitWebView* view) {
    auto* weak =
        view
            ? static_cast<std::weak_ptr<WindowImpl>*>(g_object_get_data(G_OBJECT(view), window_key))
            : nullptr;
    return weak ? weak->lock() : nullptr;
}

WebKitURIRequest* request_of(WebKitPolicyDecision* decision) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return webkit_navigation_action_get_request(action);
}

/// Whose navigation a decision is for, as far as the engine lets it be known then.
enum class Frame { top, embedded, unknown };

std::string origin_of(const char* uri) {
    if (!uri) {
        return {};
    }
    GRef<WebKitSecurityOrigin> origin(webkit_security_origin_new_for_uri(uri));
    GCharOwner text(webkit_security_origin_to_string(origin.get()));
    return text ? text.get() : "";
}

// The navigation decision does not name its frame. A request that has been sent once (a
// redirect) carries the engine's fetch headers, which do; a form post carries the origin of the
// document that sent it, and only the top document shares the top document's origin (or a frame
// of the same origin, which is the page's own). Neither header can be set by page script.
Frame frame_of(WebKitWebView* view, WebKitURIRequest* request) {
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    if (!headers) {
        return Frame::unknown;
    }
    if (const char* destination = soup_message_headers_get_one(headers, "Sec-Fetch-Dest")) {
        return std::string_view(destination) == "document" ? Frame::top : Frame::embedded;
    }
    const char* method = webkit_uri_request_get_http_method(request);
    const char* sender = soup_message_headers_get_one(headers, "Origin");
    if (method && std::string_view(method) != "GET" && sender) {
        return sender == origin_of(webkit_web_view_get_uri(view)) ? Frame::top : Frame::embedded;
    }
    return Frame::unknown;
}

/// True for http and https addresses on the local-app host, which nothing of ours serves.
bool is_local_web_address(const char* uri) {
    GRef<GUri> parsed(uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr);
    if (!parsed) {
        return false;
    }
    std::string_view scheme = g_uri_get_scheme(parsed.get());
    const char* host = g_uri_get_host(parsed.get());
    return (scheme == "http" || scheme == "https") && host &&
           g_ascii_strcasecmp(host, std::string(local_web_host).c_str()) == 0;
}

gboolean refuse(WebKitPolicyDecision* decision) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// The navigation rule is about the top-level document only: it is asked here when the decision
// is known to be the top frame's, else when the top frame's response arrives (or its load fails
// without one); an embedded frame's loads never reach it.
gboolean decide_navigation(WebKitWebView* view, WebKitPolicyDecision* decision,
                           WindowImpl& window) {
    WebKitURIRequest* request = request_of(decision);
    const char* uri = webkit_uri_request_get_uri(request);
    if (is_local_web_address(uri)) {
        // Not in any frame: the network is never asked for the local-app host.
        return refuse(decision);
    }
    if (!window.settings.on_navigation || frame_of(view, request) != Frame::top) {
        return FALSE;
    }
    return window.settings.on_navigation(uri) ? FALSE : refuse(decision);
}

gboolean decide_response(WebKitPolicyDecision* decision, WindowImpl& window) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
        return FALSE;
    }
    // Where the top document's load ended up, redirects followed.
    const char* uri =
        webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
    if (window.settings.on_navigation && !window.settings.on_navigation(uri ? uri : "")) {
        return refuse(decision);
    }
    if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
        // The download rule decides once the download has started.
        webkit_policy_decision_download(decision);
        return TRUE;
    }
    return FALSE;
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    WindowImpl& window = window_of(data);
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        return decide_navigation(view, decision, window);
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        // A link with a target: heard, and never given a window.
        WebKitURIRequest* request = request_of(decision);
        if (window.settings.on_new_window) {
            window.settings.on_new_window(webkit_uri_request_get_uri(request));
        }
        return refuse(decision);
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return decide_response(decision, window);
    default:
        return FALSE;
    }
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    WindowImpl& window = window_of(data);
    if (window.settings.on_new_window) {
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        window.settings.on_new_window(webkit_uri_request_get_uri(request));
    }
    return nullptr;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    WindowImpl& window = window_of(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        window.load_error.reset();
        break;
    case WEBKIT_LOAD_COMMITTED:
        // A new document: listeners and answers of the old one are gone with it.
        ++window.document_generation;
        window.listeners.clear();
        break;
    case WEBKIT_LOAD_FINISHED:
        // A failure was reported as it happened.
        if (window.settings.on_navigation_completed && !window.load_error) {
            const char* uri = webkit_web_view_get_uri(view);
            window.settings.on_navigation_completed(window.webview_handle(),
                                                    {uri ? uri : "", std::nullopt});
        }
        window.load_error.reset();
        break;
    default:
        break;
    }
}

void return_to_previous_page(WebKitWebView* view, const WindowImpl& window) {
    if (webkit_web_view_can_go_back(view)) {
        webkit_web_view_go_back(view);
    } else {
        webkit_web_view_load_uri(view, page_address(window.settings.page).c_str());
    }
}

// Reported here rather than at the load's end, with the address that failed (the view still
// shows the page before it). When the handler navigates elsewhere, the engine's error page is
// left out: it would be loaded after, and in place of, the handler's navigation.
gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error,
                        gpointer data) {
    WindowImpl& window = window_of(data);
    // A certificate failure was heard first and keeps its class.
    if (window.load_error != LoadError::certificate) {
        window.load_error = classify_load_error(*error);
    }
    if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        // A refusal or a download of our own, already decided.
        return FALSE;
    }
    if (window.settings.on_navigation && !window.settings.on_navigation(uri ? uri : "")) {
        // A top-level address the rule refuses that failed before any response (a scheme the
        // engine cannot show, a redirect it would not follow): no error page in its place.
        if (event == WEBKIT_LOAD_COMMITTED) {
            // The engine showed the redirecting response before it failed the target.
            return_to_previous_page(view, window);
        }
        return TRUE;
    }
    if (!window.settings.on_navigation_completed) {
        return FALSE;
    }
    window.navigated = false;
    window.settings.on_navigation_completed(window.webview_handle(),
                                            {uri ? uri : "", window.load_error});
    return window.navigated ? TRUE : FALSE;
}

// A dead web process leaves a blank view: the window's hook decides where it goes, else it
// loads its own page again.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
    WindowImpl& window = window_of(data);
    if (window.destroyed || reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
        return;
    }
    ++window.document_generation;
    window.listeners.clear();
    window.load_error.reset();
    if (window.settings.on_web_process_terminated) {
        window.settings.on_web_process_terminated(window.webview_handle());
    } else {
        webkit_web_view_load_uri(view, page_address(window.settings.page).c_str());
    }
}

gboolean on_tls_failed(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags,
                       gpointer data) {
    window_of(data).load_error = LoadError::certificate;
    return FALSE;
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit,
                         gpointer data) {
    WindowImpl& window = window_of(data);
    if (!window.settings.on_context_menu) {
        return FALSE;
    }
    ContextMenuTarget target{
        .editable = bool(webkit_hit_test_result_context_is_editable(hit)),
        .has_selection = bool(webkit_hit_test_result_context_is_selection(hit)),
    };
    return window.settings.on_context_menu(target) ? FALSE : TRUE;
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    window_of(data).last_press = {event->button, event->x_root, event->y_root, event->time};
    return FALSE;
}

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (window_of(data).settings.browser_accelerator_keys) {
        return FALSE;
    }
    // The engine's own shortcuts: caret browsing and the inspector.
    bool control_shift =
        (event->state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) == (GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    return event->keyval == GDK_KEY_F7 || event->keyval == GDK_KEY_F12 ||
           (control_shift && (event->keyval == GDK_KEY_I || event->keyval == GDK_KEY_i ||
                              event->keyval == GDK_KEY_C || event->keyval == GDK_KEY_c));
}

gboolean decide_download(WebKitDownload* download, gchar*, gpointer) {
    auto window = window_of_view(webkit_download_get_web_view(download));
    WebKitURIRequest* request = webkit_download_get_request(download);
    DownloadEvent requested{.kind = DownloadEvent::Kind::requested,
                            .url = webkit_uri_request_get_uri(request),
                            .destination = {},
                            .succeeded = false};
    if (window && window->settings.on_download && !window->settings.on_download(requested)) {
        webkit_download_cancel(download);
        return TRUE;
    }
    // The engine's proposed destination stands.
    return FALSE;
}

void finish_download(WebKitDownload* download, bool succeeded) {
    auto window = window_of_view(webkit_download_get_web_view(download));
    if (!window || !window->settings.on_download) {
        return;
    }
    const char* destination = webkit_download_get_destination(download);
    WebKitURIRequest* request = webkit_download_get_request(download);
    window->settings.on_download({.kind = DownloadEvent::Kind::finished,
                                  .url = webkit_uri_request_get_uri(request),
                                  .destination = destination ? destination : "",
                                  .succeeded = succeeded});
}

void on_download_finished(WebKitDownload* download, gpointer) {
    if (!g_object_get_data(G_OBJECT(download), "failed")) {
        finish_download(download, true);
    }
}

void on_download_failed(WebKitDownload* download, GError* error, gpointer) {
    g_object_set_data(G_OBJECT(download), "failed", GINT_TO_POINTER(1));
    // A download the rule cancelled is no failure of its own.
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
        finish_download(download, false);
    }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(decide_download), data);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), data);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), data);
}

GObjectOwner<WebKitSettings> make_settings(const WindowSettings& window) {
    GObjectOwner<WebKitSettings> owner(webkit_settings_new());
    WebKitSettings* settings = owner.get();
    // Software rendering: far less memory, and no GPU needed.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    if (window.devtools) {
        webkit_settings_set_enable_developer_extras(settings, *window.devtools);
    }
    if (window.user_agent) {
        // Set before the first load, so the first request already carries it.
        const char* engine = webkit_settings_get_user_agent(settings);
        webkit_settings_set_user_agent(settings, window.user_agent(engine ? engine : "").c_str());
    }
    return owner;
}

} // namespace

void watch_downloads(AppImpl& app) {
    g_signal_connect(app.web_context.get(), "download-started", G_CALLBACK(on_download_started),
                     &app);
}

WebKitWebView* create_webview(AppImpl& app, WindowImpl& window) {
    GObjectOwner<WebKitUserContentManager> content(webkit_user_content_manager_new());
    install_bridge(app, window, content.get());
    GObjectOwner<WebKitSettings> settings = make_settings(window.settings);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                              app.web_context.get(), "user-content-manager",
                                              content.get(), "settings", settings.get(), nullptr));
    const WindowSettings& options = window.settings;
    if (auto color = options.webview_background_color) {
        GdkRGBA rgba = gdk_color(*color);
        webkit_web_view_set_background_color(view, &rgba);
    } else if (options.transparent) {
        GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
    }
    if (!options.file_drop) {
        // A dropped file would otherwise navigate the view to it.
        gtk_drag_dest_unset(GTK_WIDGET(view));
    }
    // Signals of the engine that name only the view find their window here.
    g_object_set_data_full(
        G_OBJECT(view), window_key, new std::weak_ptr<WindowImpl>(window.weak_from_this()),
        [](gpointer weak) { delete static_cast<std::weak_ptr<WindowImpl>*>(weak); });
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &window);
    g_signal_connect(view, "create", G_CALLBACK(on_create), &window);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &window);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &window);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     &window);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_failed), &window);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), &window);
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), &window);
    g_signal_connect(view, "key-press-event", G_CALLBACK(on_key_press), &window);
    return view;
}

Webview::Webview(std::weak_ptr<WindowImpl> window, std::string label)
    : window_(std::move(window)), label_(std::move(label)) {}

std::expected<void, std::string> Webview::navigate(const std::string& url) const {
    return on_window(window_, [&url](WindowImpl& w) {
        w.navigated = true;
        webkit_web_view_load_uri(w.view, url.c_str());
    });
}

std::expected<std::string, std::string> Webview::url() const {
    return on_window(window_, [](WindowImpl& w) {
        const char* uri = webkit_web_view_get_uri(w.view);
        return std::string(uri ? uri : "");
    });
}

std::expected<void, std::string> Webview::evaluate_script(const std::string& script) const {
    return on_window(window_, [&script](WindowImpl& w) {
        webkit_web_view_evaluate_javascript(w.view, script.c_str(), gssize(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    });
}

std::expected<std::string, std::string> Webview::user_agent() const {
    return on_window(window_, [](WindowImpl& w) {
        const char* agent = webkit_settings_get_user_agent(webkit_web_view_get_settings(w.view));
        return std::string(agent ? agent : "");
    });
}

} // namespace platform::webview
