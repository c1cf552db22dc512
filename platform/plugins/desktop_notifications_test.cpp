/*
 * Runs show_notification against a real dbus-daemon that each bus test starts for itself, so the
 * desktop's own session bus is not involved. PrivateBus owns the daemon and its folder, and
 * FakeService takes the notification name on that bus and records what Notify brings. A test
 * connects a client, sends, then lets the service run the default main context, which serves both
 * the fake's method calls and the sender's callback on the one test thread. The bus is declared
 * before the service, so it is destroyed after it.
 */
#include "platform/plugins/desktop_notifications.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::plugins {
namespace {

namespace fs = std::filesystem;

// A message bus of the test's own, with a folder of activatable services.
class PrivateBus {
public:
    PrivateBus() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char folder_template[] = "/tmp/notifications-test-XXXXXX";
        folder_ = mkdtemp(folder_template);
        fs::create_directory(folder_ / "services");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the daemon reads it. The policy allows everything because a bus without one would refuse
        // the tests' messages and names.
        std::ofstream(folder_ / "bus.conf")
            << "<busconfig><type>session</type><listen>unix:dir=" << folder_.string()
            << "</listen><auth>EXTERNAL</auth><servicedir>" << (folder_ / "services").string()
            << "</servicedir><policy context=\"default\"><allow user=\"*\"/><allow "
               "send_destination=\"*\"/>"
               "<allow receive_sender=\"*\"/>"
               "<allow own=\"*\"/></policy></busconfig>";
        GError* error = nullptr;
        daemon_ = g_subprocess_new(
            G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, "dbus-daemon", "--nofork", "--print-address=1",
            ("--config-file=" + (folder_ / "bus.conf").string()).c_str(), nullptr);
        if (daemon_ == nullptr) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return;
        }
        GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(daemon_));
        // Blocks until the daemon prints its address, which also tells that it is ready for
        // connections. With unix:dir the daemon picks the socket name, so the address can't be
        // known beforehand.
        char* address = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr);
        g_object_unref(lines);
        if (address != nullptr) {
            address_ = address;
        }
        g_free(address);
    }
    ~PrivateBus() {
        if (daemon_ != nullptr) {
            // Stops the daemon and waits for its exit before the folder with its socket is
            // removed.
            g_subprocess_send_signal(daemon_, SIGTERM);
            g_subprocess_wait(daemon_, nullptr, nullptr);
            g_object_unref(daemon_);
        }
        fs::remove_all(folder_);
    }

    // A new client connection to the bus.
    GDBusConnection* connect() const {
        GError* error = nullptr;
        // The message-bus flag makes GDBus register with the daemon and get a unique name, without
        // which calls to other names would not be routed. The caller owns the returned reference.
        auto* connection = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (connection == nullptr) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        return connection;
    }

    // Makes the notification service activatable by a program that never takes its name.
    void add_slow_service() const {
        std::ofstream(folder_ / "services" / "org.freedesktop.Notifications.service")
            << "[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/sleep 3\n";
        GDBusConnection* bus = connect();
        // Makes the running daemon read the service folder again, so the new file counts before
        // the test asks for activatable names.
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ReloadConfig", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply != nullptr) {
            g_variant_unref(reply);
        }
        g_object_unref(bus);
    }

private:
    fs::path folder_;
    GSubprocess* daemon_ = nullptr;
    std::string address_;
};

// What a notification service received in a Notify call.
struct Received {
    std::string app_name;
    guint replaces = 0;
    std::string icon;
    std::string title;
    std::string body;
    std::vector<std::string> actions;
    gsize hints = 0;
    gint timeout = 0;
};

// GDBus checks incoming calls against this description, so a Notify with other argument types is
// refused before it reaches on_call.
constexpr const char* service_xml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

// A notification service on the test's bus, answering on the default main context.
class FakeService {
public:
    // The object is registered before the name is requested, so whoever sees the name owned also
    // finds the object there. The registration keeps a pointer to this instance, so it must stay
    // at its address while calls can arrive.
    FakeService(const PrivateBus& bus, std::vector<std::string> capabilities)
        : capabilities_(std::move(capabilities)), connection_(bus.connect()) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(service_xml, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeService::on_call, nullptr, nullptr, {}};
        g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                          node->interfaces[0], &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        EXPECT_NE(reply, nullptr);
        if (reply != nullptr) {
            g_variant_unref(reply);
        }
    }
    ~FakeService() { g_object_unref(connection_); }

    // Runs the default main context until a notification arrives or five seconds pass.
    std::optional<Received> wait_for_notification() {
        bool timed_out = false;
        // The comma expression sets the flag and then returns G_SOURCE_REMOVE, so the timer
        // removes itself when it fires.
        const guint timer = g_timeout_add(
            5000, [](gpointer flag) { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; },
            &timed_out);
        while (!received_ && !timed_out) {
            // Blocks until some source is ready; the timer ensures that it wakes even if no
            // message comes.
            g_main_context_iteration(nullptr, TRUE);
        }
        // A timer that has fired is already gone, and removing its id again would be an error.
        if (!timed_out) {
            g_source_remove(timer);
        }
        return received_;
    }

private:
    static void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeService*>(data);
        if (std::string_view(method) == "GetCapabilities") {
            GVariantBuilder names;
            g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
            for (const auto& name : self->capabilities_) {
                g_variant_builder_add(&names, "s", name.c_str());
            }
            // Building the tuple consumes the builder, so it needs no clearing.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &names));
            return;
        }
        Received received;
        const char *app_name, *icon, *title, *body;
        GVariantIter *actions, *hints;
        // The "&s" strings are borrowed from the parameters and are copied below, while the two
        // iterators are allocated here and must be freed.
        g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app_name, &received.replaces, &icon,
                      &title, &body, &actions, &hints, &received.timeout);
        received.app_name = app_name;
        received.icon = icon;
        received.title = title;
        received.body = body;
        const char* action = nullptr;
        while (g_variant_iter_next(actions, "&s", &action)) {
            received.actions.emplace_back(action);
        }
        // Just the number of hints is kept, enough for a test to see that none were sent.
        received.hints = g_variant_iter_n_children(hints);
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        self->received_ = received;
        // Any number would do as the notification's id, since the sender discards the reply.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
    }

    std::vector<std::string> capabilities_;
    GDBusConnection* connection_;
    std::optional<Received> received_;
};

TEST(DesktopNotifications, EscapeBodyMarkupWritesEntitiesForMarkupCharacters) {
    EXPECT_EQ(escape_body_markup("a < b & c > d"), "a &lt; b &amp; c &gt; d");
    // Text that already looks like an entity is escaped as well, so "&amp;" becomes "&amp;amp;"
    // and is displayed as it was written.
    EXPECT_EQ(escape_body_markup("<b>&amp;</b>"), "&lt;b&gt;&amp;amp;&lt;/b&gt;");
    EXPECT_EQ(escape_body_markup("plain \"quoted\" 'text'"), "plain \"quoted\" 'text'");
}

TEST(DesktopNotifications, ReachTheServiceWithTheAppNameTitleAndBodyAndNothingElse) {
    PrivateBus bus;
    FakeService service(bus, {"body", "actions"});
    GDBusConnection* client = bus.connect();
    // This service does not list body-markup, so the body must arrive with its "&" and "<"
    // unchanged. The calls that block here are answered by the bus, so the fake need not run yet.
    ASSERT_TRUE(show_notification("app.example.id", {"Hello <you>", "a & b < c"}, client));
    const auto received = service.wait_for_notification();
    // Released before the assertion, which leaves the test on failure and would skip the unref.
    g_object_unref(client);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->app_name, "app.example.id");
    EXPECT_EQ(received->replaces, 0u);
    EXPECT_EQ(received->icon, "");
    EXPECT_EQ(received->title, "Hello <you>");
    EXPECT_EQ(received->body, "a & b < c");
    EXPECT_TRUE(received->actions.empty());
    EXPECT_EQ(received->hints, 0u);
    EXPECT_EQ(received->timeout, -1);
}

TEST(DesktopNotifications, EscapeTheBodyOnlyForAServiceThatReadsMarkup) {
    PrivateBus bus;
    FakeService service(bus, {"body", "body-markup"});
    GDBusConnection* client = bus.connect();
    ASSERT_TRUE(show_notification("app.example.id", {"Title <b>", "a & b <i>c</i>"}, client));
    const auto received = service.wait_for_notification();
    g_object_unref(client);
    ASSERT_TRUE(received);
    // The title stays plain even for a service that reads markup, as the capability concerns the
    // body alone.
    EXPECT_EQ(received->title, "Title <b>");
    EXPECT_EQ(received->body, "a &amp; b &lt;i&gt;c&lt;/i&gt;");
}

TEST(DesktopNotifications, AnEmptyTitleIsPassedOn) {
    PrivateBus bus;
    FakeService service(bus, {"body"});
    GDBusConnection* client = bus.connect();
    ASSERT_TRUE(show_notification("app.example.id", {"", "only a body"}, client));
    const auto received = service.wait_for_notification();
    g_object_unref(client);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->title, "");
    EXPECT_EQ(received->body, "only a body");
}

TEST(DesktopNotifications, WithNoServiceTheBusRefusalIsTheError) {
    PrivateBus bus;
    GDBusConnection* client = bus.connect();
    // Nobody owns the name and the service folder is empty, so this takes the blocking path and
    // returns the bus's own answer.
    const auto shown = show_notification("app.example.id", {"Title", "Body"}, client);
    g_object_unref(client);
    ASSERT_FALSE(shown);
    EXPECT_NE(shown.error().find("org.freedesktop.Notifications"), std::string::npos)
        << shown.error();
    // The prefix that GDBus puts before remote errors must be gone from the reported text.
    EXPECT_EQ(shown.error().find("GDBus.Error"), std::string::npos) << shown.error();
}

// The bus starts the service on the first call; the caller does not wait for it to come up
// (this one never does), and its failure later is not reported.
TEST(DesktopNotifications, AServiceStillStartingIsNotWaitedFor) {
    PrivateBus bus;
    bus.add_slow_service();
    GDBusConnection* client = bus.connect();
    // The name is activatable but has no owner, so success here means no more than that the first
    // request was sent. No main context runs afterwards, so the later steps play no part in the
    // result.
    EXPECT_TRUE(show_notification("app.example.id", {"Title", "Body"}, client));
    g_object_unref(client);
}

} // namespace
} // namespace platform::plugins
