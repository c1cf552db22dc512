/* A GTK module that notes when each web view finishes loading a page, for the start-up benchmark:
 * loaded into a program with GTK_MODULES, it appends "<CLOCK_MONOTONIC seconds> <uri>" to the file
 * named by LOAD_PROBE_LOG, read by benchmarks/startup_memory.py. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <time.h>
#include <webkit2/webkit2.h>

static gboolean on_load_changed(GSignalInvocationHint* hint, guint count, const GValue* values,
                                gpointer data) {
    (void)hint;
    (void)data;
    if (count < 2 || g_value_get_enum(&values[1]) != WEBKIT_LOAD_FINISHED)
        return TRUE;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(g_value_get_object(&values[0])));
    FILE* log = fopen(g_getenv("LOAD_PROBE_LOG"), "a");
    if (log) {
        fprintf(log, "%ld.%09ld %s\n", (long)now.tv_sec, now.tv_nsec, uri ? uri : "");
        fclose(log);
    }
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
