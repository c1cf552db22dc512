/*
 * Shows the interactive installer window and runs the installation from it. `run_wizard` builds
 * the widgets, passes the address of one `Wizard` to the signal handlers and blocks in `gtk_main`.
 * Install starts a background job that reports steps to the status label and leaves its outcome in
 * `result`; `finish_install` then either unlocks the form for another try or turns Cancel into
 * Finish. The exit code stays at failure until an installation succeeds, and the handlers also use
 * it to tell the two states of the window apart.
 */
#include "tools/installer/wizard_window.h"

#include "tools/installer/background_job.h"
#include "tools/installer/install_options.h"
#include "tools/installer/install_steps.h"
#include "tools/installer/installed_program.h"

#include <cstdio>
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <memory>

namespace installer {
namespace {

// The library that is probed and the package that the user is told to install belong together:
// change both or neither.
constexpr const char* web_view_library = "libwebkit2gtk-4.1.so.0";
constexpr const char* web_view_package = "libwebkit2gtk-4.1-0";

// The program's windows are web views: without the engine's library it cannot show them. The
// library stays loaded: it starts threads and registers types that unloading would pull away.
bool web_view_runtime_present() {
    return dlopen(web_view_library, RTLD_LAZY | RTLD_LOCAL) != nullptr;
}

// State shared by the signal handlers and the job. It lives on `run_wizard`'s stack and is reached
// through bare pointers and references, so it must neither move nor be copied while the loop runs.
struct Wizard {
    GtkWidget* window = nullptr;
    GtkWidget* folder_entry = nullptr;
    GtkWidget* browse = nullptr;
    GtkWidget* status = nullptr;
    GtkWidget* start_after = nullptr;
    GtkWidget* install = nullptr;
    GtkWidget* cancel = nullptr;
    // Held here because `start_install` returns while the job is still running; another try
    // replaces the finished job with a new one.
    std::unique_ptr<BackgroundJob> job;
    bool installing = false;
    // Starts as an error, so nothing counts as installed before the job has assigned its outcome.
    std::expected<void, std::string> result = std::unexpected(std::string());
    // Fixed when the installation starts, so the job, the final message and the program start use
    // the same folder whatever the entry holds later.
    std::filesystem::path installed_folder;
    int code = exit_code::failed;
};

void set_status(Wizard& wizard, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(wizard.status), text.c_str());
}

// Called as the job's completion callback, after `result` has been assigned; from then on `result`
// can be read here.
void finish_install(Wizard& wizard) {
    wizard.installing = false;
    if (!wizard.result) {
        set_status(wizard, "Tindleway couldn't be installed: " + wizard.result.error());
        // Unlocks the form with the folder still filled in, so the user can correct it and choose
        // Install again.
        gtk_widget_set_sensitive(wizard.install, TRUE);
        gtk_widget_set_sensitive(wizard.folder_entry, TRUE);
        gtk_widget_set_sensitive(wizard.browse, TRUE);
        gtk_widget_set_sensitive(wizard.cancel, TRUE);
        return;
    }
    wizard.code = exit_code::success;
    set_status(wizard, "Tindleway is installed in " + wizard.installed_folder.string() + ".");
    gtk_widget_hide(wizard.install);
    // The button keeps its handler: `close_wizard` sees the success code set above and acts as
    // Finish.
    gtk_button_set_label(GTK_BUTTON(wizard.cancel), "Finish");
    gtk_widget_set_sensitive(wizard.cancel, TRUE);
    gtk_widget_set_sensitive(wizard.start_after, TRUE);
    gtk_widget_grab_focus(wizard.cancel);
}

void start_install(GtkButton*, gpointer data) {
    auto& wizard = *static_cast<Wizard*>(data);
    // The entry owns the returned text and may replace it on the next edit, so it is copied at
    // once.
    const std::string folder = gtk_entry_get_text(GTK_ENTRY(wizard.folder_entry));
    if (folder.empty()) {
        set_status(wizard, "Choose a folder to install Tindleway into.");
        return;
    }
    // Tested on each click and without waiting: the form is still unlocked at this point, so the
    // user can simply try again.
    if (program_is_running()) {
        set_status(wizard, "Tindleway is running. Close it, then choose Install again.");
        return;
    }
    // Locking Install keeps a second click from replacing a job that is still running; Cancel is
    // locked too, as nothing here can stop the job.
    for (GtkWidget* widget : {wizard.install, wizard.folder_entry, wizard.browse, wizard.cancel}) {
        gtk_widget_set_sensitive(widget, FALSE);
    }
    wizard.installed_folder = folder;
    set_status(wizard, "Installing Tindleway");
    wizard.job =
        std::make_unique<BackgroundJob>([&wizard](std::string text) { set_status(wizard, text); },
                                        [&wizard] { finish_install(wizard); });
    // The job touches no widgets: it reads `installed_folder`, writes `result` and sends step
    // texts through `post`.
    wizard.job->start([&wizard](const BackgroundJob::Post& post) {
        wizard.result = install_into(wizard.installed_folder,
                                     [&](std::string_view step) { post(std::string(step)); });
    });
}

void choose_folder(GtkButton*, gpointer data) {
    auto& wizard = *static_cast<Wizard*>(data);
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        "Install folder", GTK_WINDOW(wizard.window), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
        "_Cancel", GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        // The name is null when the selection has no local path; the entry then keeps its text.
        // Otherwise the string belongs to the caller, and the entry takes a copy before it is
        // freed.
        if (chosen != nullptr) {
            gtk_entry_set_text(GTK_ENTRY(wizard.folder_entry), chosen);
            g_free(chosen);
        }
    }
    gtk_widget_destroy(dialog);
}

// Serves as both Cancel and Finish. The check box counts only after a successful installation, so
// cancelling never starts the program.
void close_wizard(GtkButton*, gpointer data) {
    auto& wizard = *static_cast<Wizard*>(data);
    if (wizard.code == exit_code::success &&
        gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(wizard.start_after))) {
        // A failed start is only printed: the installation itself succeeded, and the exit code
        // keeps saying so.
        if (auto started = start_program_in(wizard.installed_folder); !started) {
            std::fprintf(stderr, "%s\n", started.error().c_str());
        }
    }
    gtk_main_quit();
}

gboolean window_closing(GtkWidget*, GdkEvent*, gpointer data) {
    // While the files are being written the window stays; afterwards closing is cancelling.
    if (static_cast<Wizard*>(data)->installing) {
        return TRUE;
    }
    // Unlike Finish, closing the window doesn't start the program, even if the box is ticked; the
    // exit code stays as it was.
    gtk_main_quit();
    // TRUE keeps GTK from destroying the window itself; `run_wizard` does that once the loop has
    // ended.
    return TRUE;
}

// Wraps at about 60 characters, so a long notice or error grows downwards instead of widening the
// window.
GtkWidget* left_label(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    return label;
}

} // namespace

int run_wizard(const std::filesystem::path& folder, bool start_when_done) {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("the installer's wizard needs a display; /S installs without one\n", stderr);
        return exit_code::failed;
    }
    Wizard wizard;
    wizard.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(wizard.window), "Tindleway Installer");
    gtk_window_set_default_size(GTK_WINDOW(wizard.window), 520, -1);
    gtk_window_set_position(GTK_WINDOW(wizard.window), GTK_WIN_POS_CENTER);
    g_signal_connect(wizard.window, "delete-event", G_CALLBACK(window_closing), &wizard);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 18);
    GtkWidget* heading = gtk_label_new(nullptr);
    // INSTALLER_VERSION is joined at compile time, so it must be a string literal, and it is read
    // as markup: a "<" or "&" in it would break the heading.
    gtk_label_set_markup(GTK_LABEL(heading),
                         "<big><b>Install Tindleway " INSTALLER_VERSION "</b></big>");
    gtk_label_set_xalign(GTK_LABEL(heading), 0);
    gtk_box_pack_start(GTK_BOX(box), heading, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box),
                       left_label("Tindleway will be installed for you alone; it needs no "
                                  "administrator rights."),
                       FALSE, FALSE, 0);
    // Only a notice: the installation can still go ahead, and the package can be added afterwards.
    if (!web_view_runtime_present()) {
        const std::string text = std::string("Tindleway shows its windows with WebKitGTK, which "
                                             "this computer lacks, and the installer cannot add "
                                             "system packages. Install the package ") +
                                 web_view_package + " (for example: sudo apt install " +
                                 web_view_package + "), then start Tindleway.";
        gtk_box_pack_start(GTK_BOX(box), left_label(text.c_str()), FALSE, FALSE, 0);
    }

    GtkWidget* folder_row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(folder_row), gtk_label_new("Install folder:"), FALSE, FALSE, 0);
    wizard.folder_entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(wizard.folder_entry), folder.c_str());
    // Enter in the folder field presses the window's default button, which is Install.
    gtk_entry_set_activates_default(GTK_ENTRY(wizard.folder_entry), TRUE);
    gtk_box_pack_start(GTK_BOX(folder_row), wizard.folder_entry, TRUE, TRUE, 0);
    wizard.browse = gtk_button_new_with_mnemonic("_Browse…");
    g_signal_connect(wizard.browse, "clicked", G_CALLBACK(choose_folder), &wizard);
    gtk_box_pack_start(GTK_BOX(folder_row), wizard.browse, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), folder_row, FALSE, FALSE, 0);

    wizard.start_after = gtk_check_button_new_with_mnemonic("_Start Tindleway when done");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(wizard.start_after), start_when_done);
    gtk_box_pack_start(GTK_BOX(box), wizard.start_after, FALSE, FALSE, 0);
    wizard.status = left_label("");
    gtk_box_pack_start(GTK_BOX(box), wizard.status, FALSE, FALSE, 0);

    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 6);
    wizard.cancel = gtk_button_new_with_mnemonic("_Cancel");
    g_signal_connect(wizard.cancel, "clicked", G_CALLBACK(close_wizard), &wizard);
    wizard.install = gtk_button_new_with_mnemonic("_Install");
    // Needed for `gtk_widget_grab_default` further down, which accepts only a widget that can be
    // the default.
    gtk_widget_set_can_default(wizard.install, TRUE);
    g_signal_connect(wizard.install, "clicked", G_CALLBACK(start_install), &wizard);
    gtk_container_add(GTK_CONTAINER(buttons), wizard.cancel);
    gtk_container_add(GTK_CONTAINER(buttons), wizard.install);
    gtk_box_pack_end(GTK_BOX(box), buttons, FALSE, FALSE, 0);

    gtk_container_add(GTK_CONTAINER(wizard.window), box);
    gtk_widget_show_all(wizard.window);
    // Comes after the button has been placed in the window, because the default belongs to the
    // enclosing top-level window.
    gtk_widget_grab_default(wizard.install);
    gtk_widget_grab_focus(wizard.install);
    gtk_main();
    // Destroyed while `wizard` still exists, since the handlers hold its address.
    gtk_widget_destroy(wizard.window);
    return wizard.code;
}

} // namespace installer
