/*
 * Turns a flat menu into the GVariant values dbusmenu expects and turns its click events back into
 * menu events. node_properties is the shared base: node_layout nests its results into a tree, and
 * dbusmenu_group_properties lists them flat. The inner builders return floating values, which the
 * public functions sink into owners.
 */
#include "platform/webview/tray/dbusmenu.h"

#include <algorithm>

namespace platform::webview {
namespace {

constexpr int root_id = 0;

// The extra one is the root: a menu with 3 entries has 4 nodes, with ids 0 to 3.
int node_count(const Menu& menu) {
    return int(menu.entries.size()) + 1;
}

/// dbusmenu reads "_" as the mark of an access key; the texts here have none.
std::string escape_label(std::string_view text) {
    // "save_as" becomes "save__as", which a host shows with a single underscore.
    std::string label;
    for (char c : text) {
        label += c;
        if (c == '_') {
            label += '_';
        }
    }
    return label;
}

// The id must already be known to exist, because the entry is indexed without a check. An empty
// property list asks for everything.
GVariant* node_properties(const Menu& menu, int id, const std::vector<std::string>& properties) {
    auto wanted = [&](std::string_view name) {
        return properties.empty() || std::ranges::find(properties, name) != properties.end();
    };
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    if (id == root_id) {
        if (wanted("children-display")) {
            g_variant_builder_add(&builder, "{sv}", "children-display",
                                  g_variant_new_string("submenu"));
        }
    } else if (const auto* item = std::get_if<MenuItem>(&menu.entries[id - 1])) {
        if (wanted("label")) {
            g_variant_builder_add(&builder, "{sv}", "label",
                                  g_variant_new_string(escape_label(item->text).c_str()));
        }
        if (wanted("enabled")) {
            g_variant_builder_add(&builder, "{sv}", "enabled",
                                  g_variant_new_boolean(item->enabled));
        }
    } else if (wanted("type")) {
        g_variant_builder_add(&builder, "{sv}", "type", g_variant_new_string("separator"));
    }
    return g_variant_builder_end(&builder);
}

GVariant* node_layout(const Menu& menu, int id, int depth,
                      const std::vector<std::string>& properties) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    // Only the root has children, so depth 0 is the one value that cuts the tree. With -1 the
    // children get -2, which changes nothing for them.
    if (id == root_id && depth != 0) {
        for (int child = 1; child < node_count(menu); ++child) {
            g_variant_builder_add(&children, "v", node_layout(menu, child, depth - 1, properties));
        }
    }
    // "@a{sv}" takes a finished value, while "av" takes the builder itself and ends it.
    return g_variant_new("(i@a{sv}av)", id, node_properties(menu, id, properties), &children);
}

} // namespace

bool dbusmenu_has_node(const Menu& menu, int id) {
    return id >= root_id && id < node_count(menu);
}

std::optional<GVariantOwner> dbusmenu_layout(const Menu& menu, int parent, int depth,
                                             const std::vector<std::string>& properties) {
    if (!dbusmenu_has_node(menu, parent)) {
        return std::nullopt;
    }
    return GVariantOwner(g_variant_ref_sink(node_layout(menu, parent, depth, properties)));
}

GVariantOwner dbusmenu_group_properties(const Menu& menu, const std::vector<int>& ids,
                                        const std::vector<std::string>& properties) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
    auto add = [&](int id) {
        g_variant_builder_add(&builder, "(i@a{sv})", id, node_properties(menu, id, properties));
    };
    if (ids.empty()) {
        for (int id = root_id; id < node_count(menu); ++id) {
            add(id);
        }
    }
    // The answer follows the order of the request, and an id asked for twice appears twice.
    for (int id : ids) {
        if (dbusmenu_has_node(menu, id)) {
            add(id);
        }
    }
    return GVariantOwner(g_variant_ref_sink(g_variant_builder_end(&builder)));
}

std::optional<MenuEvent> dbusmenu_menu_event(const Menu& menu, int id, std::string_view event) {
    // Other event names, the root and unknown ids yield nothing, and this check also guards the
    // index below.
    if (event != "clicked" || id == root_id || !dbusmenu_has_node(menu, id)) {
        return std::nullopt;
    }
    const auto* item = std::get_if<MenuItem>(&menu.entries[id - 1]);
    // A separator has no item, and a disabled item ignores clicks even if the host sends one.
    if (!item || !item->enabled) {
        return std::nullopt;
    }
    return MenuEvent{item->id};
}

} // namespace platform::webview
