#include "platform/webview/tray/dbusmenu.h"
#include "platform/webview/tray/sni_pixmap.h"
#include "platform/webview/tray/tray_events.h"

#include <gtest/gtest.h>

namespace platform::webview {
namespace {

Menu open_and_quit() {
    return Menu{
        {MenuItem{"open", "Open Tindleway"}, MenuSeparator{}, MenuItem{"quit", "Quit Tindleway"}}};
}

std::string printed(GVariant* value) {
    char* text = g_variant_print(value, FALSE);
    std::string result(text);
    g_free(text);
    return result;
}

TEST(DbusmenuLayout, TheWholeMenuIsTheRootWithOneNodePerEntry) {
    auto layout = dbusmenu_layout(open_and_quit(), 0, -1, {});
    ASSERT_TRUE(layout);
    EXPECT_STREQ(g_variant_get_type_string(layout->get()), "(ia{sv}av)");
    EXPECT_EQ(printed(layout->get()),
              "(0, {'children-display': <'submenu'>}, ["
              "<(1, {'label': <'Open Tindleway'>, 'enabled': <true>}, @av [])>, "
              "<(2, {'type': <'separator'>}, @av [])>, "
              "<(3, {'label': <'Quit Tindleway'>, 'enabled': <true>}, @av [])>])");
}

TEST(DbusmenuLayout, ParentDepthAndPropertyNamesNarrowTheAnswer) {
    struct Case {
        int parent, depth;
        std::vector<std::string> properties;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, {}, "(0, {'children-display': <'submenu'>}, [])"},
        {0,
         1,
         {"label"},
         "(0, {}, [<(1, {'label': <'Open Tindleway'>}, @av [])>, "
         "<(2, @a{sv} {}, @av [])>, <(3, {'label': <'Quit Tindleway'>}, @av [])>])"},
        {2, -1, {}, "(2, {'type': <'separator'>}, [])"},
        {3, -1, {"enabled", "type"}, "(3, {'enabled': <true>}, [])"},
    };
    for (const Case& c : cases) {
        auto layout = dbusmenu_layout(open_and_quit(), c.parent, c.depth, c.properties);
        ASSERT_TRUE(layout) << c.parent;
        EXPECT_EQ(printed(layout->get()), c.expected) << c.parent << " " << c.depth;
    }
}

TEST(DbusmenuLayout, UnknownParentsHaveNoLayout) {
    for (int parent : {-1, 4, 100}) {
        EXPECT_FALSE(dbusmenu_layout(open_and_quit(), parent, -1, {})) << parent;
        EXPECT_FALSE(dbusmenu_has_node(open_and_quit(), parent)) << parent;
    }
    EXPECT_FALSE(dbusmenu_layout(Menu{}, 1, -1, {}));
    EXPECT_TRUE(dbusmenu_layout(Menu{}, 0, -1, {}));
}

TEST(DbusmenuLayout, LabelsKeepTheirUnderscoresAndDisabledItemsSaySo) {
    Menu menu{{MenuItem{"save", "Save_as", false}}};
    auto layout = dbusmenu_layout(menu, 1, -1, {});
    ASSERT_TRUE(layout);
    EXPECT_EQ(printed(layout->get()), "(1, {'label': <'Save__as'>, 'enabled': <false>}, [])");
}

TEST(DbusmenuGroupProperties, AnswersTheKnownIdsInTheAskedOrder) {
    auto some = dbusmenu_group_properties(open_and_quit(), {3, 9, 1}, {"label"});
    EXPECT_EQ(printed(some.get()),
              "[(3, {'label': <'Quit Tindleway'>}), (1, {'label': <'Open Tindleway'>})]");
    auto all = dbusmenu_group_properties(open_and_quit(), {}, {"type"});
    EXPECT_EQ(printed(all.get()), "[(0, {}), (1, {}), (2, {'type': <'separator'>}), (3, {})]");
}

TEST(DbusmenuMenuEvent, OnlyAClickOnAnEnabledItemChoosesIt) {
    Menu menu = open_and_quit();
    menu.entries.push_back(MenuItem{"off", "Off", false});
    struct Case {
        int id;
        const char* event;
        std::optional<MenuEvent> expected;
    };
    const Case cases[] = {
        {1, "clicked", MenuEvent{"open"}}, {3, "clicked", MenuEvent{"quit"}},
        {1, "hovered", std::nullopt},      {3, "opened", std::nullopt},
        {2, "clicked", std::nullopt},      {0, "clicked", std::nullopt},
        {4, "clicked", std::nullopt},      {5, "clicked", std::nullopt},
        {-1, "clicked", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbusmenu_menu_event(menu, c.id, c.event), c.expected) << c.id << c.event;
    }
}

TEST(Argb32NetworkOrder, EachPixelBecomesAlphaRedGreenBlue) {
    image::RgbaImage image{2, 1, {0x11, 0x22, 0x33, 0x44, 0x00, 0x00, 0xff, 0x80}};
    auto argb = argb32_network_order(image);
    ASSERT_TRUE(argb);
    EXPECT_EQ(*argb, (std::vector<std::uint8_t>{0x44, 0x11, 0x22, 0x33, 0x80, 0x00, 0x00, 0xff}));
}

TEST(Argb32NetworkOrder, PicturesWhosePixelsDoNotFillThemHaveNone) {
    EXPECT_FALSE(argb32_network_order(image::RgbaImage{}));
    EXPECT_FALSE(argb32_network_order(image::RgbaImage{1, 1, {1, 2, 3}}));
    EXPECT_FALSE(argb32_network_order(image::RgbaImage{2, 2, std::vector<std::uint8_t>(12)}));
    EXPECT_FALSE(argb32_network_order(image::RgbaImage{0, 3, {}}));
}

TEST(StatusNotifierClick, EachCallIsOneReleasedClick) {
    using enum MouseButton;
    struct Case {
        const char* method;
        std::optional<MouseButton> button;
    };
    const Case cases[] = {
        {"Activate", left},       {"SecondaryActivate", middle}, {"ContextMenu", right},
        {"Scroll", std::nullopt}, {"activate", std::nullopt},
    };
    for (const Case& c : cases) {
        auto event = status_notifier_click(c.method, "tindleway", {12, 34});
        if (!c.button) {
            EXPECT_FALSE(event) << c.method;
            continue;
        }
        EXPECT_EQ(event, (TrayIconEvent{TrayIconEvent::Kind::click,
                                        "tindleway",
                                        {12, 34},
                                        *c.button,
                                        MouseButtonState::released}))
            << c.method;
    }
}

TEST(StatusIconButtonEvent, PressesDoubleClicksAndReleasesOfThreeButtons) {
    using Kind = TrayIconEvent::Kind;
    using enum MouseButtonState;
    struct Case {
        GdkEventType type;
        guint button;
        std::optional<Kind> kind;
        MouseButton expected_button;
        MouseButtonState state;
    };
    const Case cases[] = {
        {GDK_BUTTON_PRESS, 1, Kind::click, MouseButton::left, pressed},
        {GDK_BUTTON_RELEASE, 1, Kind::click, MouseButton::left, released},
        {GDK_2BUTTON_PRESS, 1, Kind::double_click, MouseButton::left, pressed},
        {GDK_BUTTON_PRESS, 3, Kind::click, MouseButton::right, pressed},
        {GDK_BUTTON_RELEASE, 2, Kind::click, MouseButton::middle, released},
        {GDK_3BUTTON_PRESS, 1, std::nullopt, {}, {}},
        {GDK_BUTTON_PRESS, 8, std::nullopt, {}, {}},
        {GDK_ENTER_NOTIFY, 1, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        auto event = status_icon_button_event(c.type, c.button, "tindleway", {5, 6});
        if (!c.kind) {
            EXPECT_FALSE(event) << c.type << " " << c.button;
            continue;
        }
        EXPECT_EQ(event, (TrayIconEvent{*c.kind, "tindleway", {5, 6}, c.expected_button, c.state}))
            << c.type << " " << c.button;
    }
}

TEST(OpensMenu, RightAlwaysLeftWhenAskedMiddleNever) {
    EXPECT_TRUE(opens_menu(MouseButton::right, false));
    EXPECT_TRUE(opens_menu(MouseButton::right, true));
    EXPECT_FALSE(opens_menu(MouseButton::left, false));
    EXPECT_TRUE(opens_menu(MouseButton::left, true));
    EXPECT_FALSE(opens_menu(MouseButton::middle, true));
}

} // namespace
} // namespace platform::webview
