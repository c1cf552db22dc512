#include "tests/bridge_probe/echo_channel.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace bridge_probe {
namespace {

void answer_at_once(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) {
    JSCValue* empty = jsc_value_new_string(jsc_value_get_context(message), "");
    webkit_script_message_reply_return_value(reply, empty);
    g_object_unref(empty);
}

} // namespace

void install_echo_channel() {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* child =
            GTK_IS_BIN(item->data) ? gtk_bin_get_child(GTK_BIN(item->data)) : nullptr;
        if (!child || !WEBKIT_IS_WEB_VIEW(child)) {
            continue;
        }
        WebKitUserContentManager* content =
            webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(child));
        // The page's own world, where the page API's callers run.
        webkit_user_content_manager_register_script_message_handler_with_reply(
            content, "probe_echo", nullptr);
        g_signal_connect(content, "script-message-with-reply-received::probe_echo",
                         G_CALLBACK(answer_at_once), nullptr);
    }
    g_list_free(toplevels);
}

} // namespace bridge_probe
