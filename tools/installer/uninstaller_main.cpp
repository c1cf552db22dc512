// The uninstaller that the installer puts beside the program: removes what it installed.
// "/S" removes without asking and without a window.
#include "platform/system/program_path.h"
#include "tools/installer/install_options.h"
#include "tools/installer/installed_program.h"
#include "tools/installer/uninstall_steps.h"

#include <cstdio>
#include <gtk/gtk.h>
#include <string_view>
#include <vector>

namespace {

// Asks a yes-or-no question or shows a message; a dialog of its own, as there is no window.
bool ask(GtkMessageType type, GtkButtonsType buttons, const std::string& text) {
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Tindleway Uninstaller");
    const int answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the dialog without a button gives another response and so counts as no.
    return answer == GTK_RESPONSE_YES || answer == GTK_RESPONSE_OK;
}

} // namespace

int main(int argc, char** argv) {
    using namespace installer;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto silent = parse_uninstall_silent(arguments);
    if (!silent) {
        std::fprintf(stderr, "%s\n", silent.error().c_str());
        return exit_code::bad_command_line;
    }
    const auto self = platform::system::current_program_path();
    if (!self) {
        std::fprintf(stderr, "%s\n", self.error().c_str());
        return exit_code::failed;
    }
    // The folder to clear is the one this executable stands in, not one recorded elsewhere.
    const auto folder = self->parent_path();
    // With "/S" GTK is never initialised. From here on `windows` decides whether messages go to
    // dialogs or to standard error.
    const bool windows = !*silent && gtk_init_check(nullptr, nullptr);
    if (!*silent && !windows) {
        std::fputs("the uninstaller needs a display to ask; /S removes Tindleway without asking\n",
                   stderr);
        return exit_code::failed;
    }
    if (windows && !ask(GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                        "Remove Tindleway from " + folder.string() + "?")) {
        // Declining answers the same exit code as a failed removal.
        return exit_code::failed;
    }
    // Checked after the question, as the program may be started while the dialog is open. Silent
    // mode refuses here too and doesn't wait.
    if (program_is_running()) {
        const std::string text = "Tindleway is running; close it, then uninstall again";
        // The casts give both branches the type void, since `ask` and `fprintf` return different
        // types.
        windows ? (void)ask(GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, text)
                : (void)std::fprintf(stderr, "%s\n", text.c_str());
        return exit_code::program_running;
    }
    const auto removed = uninstall_from(folder);
    if (!removed) {
        windows ? (void)ask(GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
                            "Tindleway couldn't be removed: " + removed.error())
                : (void)std::fprintf(stderr, "%s\n", removed.error().c_str());
        return exit_code::failed;
    }
    // The running uninstaller's own file may be gone by now; Linux keeps its contents until the
    // process ends, so the dialog can still be shown.
    if (windows) {
        ask(GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "Tindleway has been removed.");
    }
    return exit_code::success;
}
