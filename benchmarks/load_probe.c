/* A GTK module that notes when each web view finishes loading a page and when it first draws after
 * that, for the start-up benchmarks: loaded into a program with GTK_MODULES, it appends
 * "<CLOCK_MONOTONIC seconds> <uri>" on a finished load and "<seconds> painted <uri>" on the first
 * draw after it to the file named by LOAD_PROBE_LOG, read by benchmarks/startup_memory.py and
 * benchmarks/setup_startup.py. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <time.h>
#include <webkit2/webkit2.h>

static void note(const char* what, WebKitWebView* view) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* uri = webkit_web_view_get_uri(view);
    FILE* log = fopen(g_getenv("LOAD_PROBE_LOG"), "a");
    if (log) {
        fprintf(log, "%ld.%09ld %s%s\n", (long)now.tv_sec, now.tv_nsec, what, uri ? uri : "");
        fclose(log);
    }
}

/* Runs after the view's own drawing: the frame with the loaded page is on its way to the screen. */
static gboolean on_draw(GtkWidget* widget, cairo_t* cairo, gpointer data) {
    (void)cairo;
    (void)data;
    g_signal_handlers_disconnect_by_func(widget, G_CALLBACK(on_draw), NULL);
    note("painted ", WEBKIT_WEB_VIEW(widget));
    return FALSE;
}

static gboolean on_load_changed(GSignalInvocationHint* hint, guint count, const GValue* values,
                                gpointer data) {
    (void)hint;
    (void)data;
    if (count < 2 || g_value_get_enum(&values[1]) != WEBKIT_LOAD_FINISHED)
        return TRUE;
    WebKitWebView* view = WEBKIT_WEB_VIEW(g_value_get_object(&values[0]));
    note("", view);
    g_signal_handlers_disconnect_by_func(view, G_CALLBACK(on_draw), NULL);
    g_signal_connect_after(view, "draw", G_CALLBACK(on_draw), NULL);
    return TRUE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
    (void)argc;
    (void)argv;
    if (!g_getenv("LOAD_PROBE_LOG"))
        return;
    g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);
    g_signal_add_emission_hook(g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW), 0,
                               on_load_changed, NULL, NULL);
}
