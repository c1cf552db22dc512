/* A GTK module for the pop-up benchmark, loaded with GTK_MODULES into the companion. With
 * TOAST_PROBE_LOG set it appends "<CLOCK_MONOTONIC seconds> <width>x<height>" to that file each
 * time the pop-up window is mapped; with TOAST_PROBE_DROP set it destroys the pop-up window as
 * soon as it is made, so that a run shows what the program weighs without it. Read by
 * benchmarks/toast_popup.py. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static const char* const popup_title = "Tindleway pop-ups";

static gboolean is_popup(GObject* object) {
    if (!GTK_IS_WINDOW(object))
        return FALSE;
    const char* title = gtk_window_get_title(GTK_WINDOW(object));
    return title && strcmp(title, popup_title) == 0;
}

static gboolean on_mapped(GSignalInvocationHint* hint, guint count, const GValue* values,
                          gpointer data) {
    (void)hint;
    (void)count;
    (void)data;
    GObject* object = g_value_get_object(&values[0]);
    if (!is_popup(object))
        return TRUE;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(object), &width, &height);
    FILE* log = fopen(g_getenv("TOAST_PROBE_LOG"), "a");
    if (log) {
        fprintf(log, "%ld.%09ld %dx%d\n", (long)now.tv_sec, now.tv_nsec, width, height);
        fclose(log);
    }
    return TRUE;
}

// The window's notify signal takes no hooks: look for it among the windows instead.
static gboolean drop_popup(gpointer data) {
    (void)data;
    GList* windows = gtk_window_list_toplevels();
    gboolean dropped = FALSE;
    for (GList* item = windows; item; item = item->next) {
        if (is_popup(G_OBJECT(item->data))) {
            gtk_widget_destroy(GTK_WIDGET(item->data));
            dropped = TRUE;
            break;
        }
    }
    g_list_free(windows);
    return dropped ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
    (void)argc;
    (void)argv;
    g_type_class_ref(GTK_TYPE_WINDOW);
    if (g_getenv("TOAST_PROBE_LOG"))
        g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, on_mapped, NULL,
                                   NULL);
    if (g_getenv("TOAST_PROBE_DROP"))
        g_timeout_add(10, drop_popup, NULL);
}
