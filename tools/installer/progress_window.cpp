/*
 * Runs an unattended install, with a small progress window if there is a display and without one
 * otherwise. Both ways go through `passive_job`, which waits for a running program to end and then
 * installs. With a window, the job runs in the background while `gtk_main` keeps the window alive;
 * step texts travel back through `post`, and the job's completion ends the loop.
 */
#include "tools/installer/progress_window.h"

#include "tools/installer/background_job.h"
#include "tools/installer/install_steps.h"
#include "tools/installer/installed_program.h"

#include <cstdio>
#include <gtk/gtk.h>

namespace installer {
namespace {

constexpr std::chrono::seconds longest_wait_for_program{30};

// The whole job, on the background thread; answers the exit code.
int passive_job(const std::filesystem::path& folder, bool start_when_done,
                const BackgroundJob::Post& post) {
    if (program_is_running()) {
        post("Waiting for Tindleway to close");
        if (!wait_for_program_to_end(longest_wait_for_program)) {
            std::fputs("Tindleway is still running; close it, then install again\n", stderr);
            return exit_code::program_running;
        }
    }
    // The step is copied into a string, so the posted text no longer depends on the memory behind
    // the view.
    return install_and_start(folder, start_when_done,
                             [&](std::string_view step) { post(std::string(step)); });
}

} // namespace

int run_passive(const std::filesystem::path& folder, bool start_when_done) {
    if (!gtk_init_check(nullptr, nullptr)) {
        // Without a display the job runs directly on the calling thread and its step texts are
        // dropped.
        return passive_job(folder, start_when_done, [](const std::string&) {});
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Tindleway Installer");
    gtk_window_set_default_size(GTK_WINDOW(window), 360, -1);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
    // No questions: closing the window does not stop the job.
    g_signal_connect(window, "delete-event", G_CALLBACK(gtk_true), nullptr);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 18);
    GtkWidget* label = gtk_label_new("Installing Tindleway");
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    GtkWidget* bar = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show_all(window);
    const guint pulse = g_timeout_add(
        100,
        [](gpointer data) -> gboolean {
            gtk_progress_bar_pulse(GTK_PROGRESS_BAR(data));
            return G_SOURCE_CONTINUE;
        },
        bar);

    // Declared before `job` and captured by reference below; it is read only after `gtk_main` has
    // returned, which the completion callback brings about.
    int code = exit_code::failed;
    BackgroundJob job(
        [label](std::string text) { gtk_label_set_text(GTK_LABEL(label), text.c_str()); },
        [] { gtk_main_quit(); });
    job.start([&](const BackgroundJob::Post& post) {
        code = passive_job(folder, start_when_done, post);
    });
    gtk_main();
    // The timer holds a bare pointer to the bar, so it must go before the window that owns the
    // bar.
    g_source_remove(pulse);
    gtk_widget_destroy(window);
    return code;
}

} // namespace installer
