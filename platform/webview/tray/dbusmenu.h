#pragma once

// A menu as the dbusmenu protocol serves it: node 0 is the menu itself, entry i is node i + 1.

#include "platform/webview/app/glib_owner.h"
#include "platform/webview/tray/tray.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::webview {

/// Whether the menu has a node with this id.
bool dbusmenu_has_node(const Menu& menu, int id);

/// The layout "(ia{sv}av)" of node `parent` and `depth` levels below it (-1: all levels), with
/// only the named properties (all when none are named); none when there is no such node.
std::optional<GVariantOwner> dbusmenu_layout(const Menu& menu, int parent, int depth,
                                             const std::vector<std::string>& properties);

/// The properties "a(ia{sv})" of the nodes with these ids (every node when none are named),
/// with only the named properties; unknown ids are left out.
GVariantOwner dbusmenu_group_properties(const Menu& menu, const std::vector<int>& ids,
                                        const std::vector<std::string>& properties);

/// The menu event that a dbusmenu event on a node stands for: a click on an enabled item.
std::optional<MenuEvent> dbusmenu_menu_event(const Menu& menu, int id, std::string_view event);

} // namespace platform::webview
