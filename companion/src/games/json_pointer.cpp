/*
 * Looks up many JSON pointers in one walk over a document. strings_at_pointers splits each pointer
 * with pointer_tokens and merges the tokens into a tree of PointerNode; walk then descends
 * document and tree together, entering only values that some pointer passes through. Each result
 * lands at the index of its pointer. The results are views into the parser's memory, so the parser
 * must outlive them and must not parse again meanwhile.
 */
#include "companion/src/games/json_pointer.h"

#include <memory>
#include <unordered_map>

namespace tindleway::games {
namespace {

// With is_transparent and std::equal_to<>, children can be searched by a string_view without
// building a string.
struct TokenHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view token) const {
        return std::hash<std::string_view>{}(token);
    }
};

// The pointers asked, merged by their common leading tokens.
struct PointerNode {
    // Held by pointer, since PointerNode is still incomplete here and walk uses the nodes'
    // addresses as keys.
    std::unordered_map<std::string, std::unique_ptr<PointerNode>, TokenHash, std::equal_to<>>
        children;
    // Indexes into the list asked; equal pointers share a node and each gets its answer.
    std::vector<std::size_t> ending_here;
};

using Found = std::vector<std::optional<std::string_view>>;

// One pass from left to right gives what replacing "~1" and then "~0" gives.
std::string unescaped_token(std::string_view token) {
    std::string text;
    text.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char next = i + 1 < token.size() ? token[i + 1] : '\0';
        // "~01" gives "~1": the "~0" is consumed whole, so its "~" is not read again with the "1"
        // that follows. Any other "~" stays as it is.
        if (token[i] == '~' && (next == '1' || next == '0')) {
            text.push_back(next == '1' ? '/' : '~');
            ++i;
        } else {
            text.push_back(token[i]);
        }
    }
    return text;
}

void walk(simdjson::dom::element value, const PointerNode& node, Found& found) {
    for (const std::size_t pointer : node.ending_here) {
        std::string_view text;
        if (value.get_string().get(text) == simdjson::SUCCESS) {
            found[pointer] = text;
        }
    }
    // Nothing is asked further down, so the rest of this value is not visited.
    if (node.children.empty()) {
        return;
    }
    simdjson::dom::object object;
    simdjson::dom::array array;
    if (value.get_object().get(object) == simdjson::SUCCESS) {
        // Members are collected before any is entered, because a later member of the same name
        // replaces an earlier one with everything below it.
        std::unordered_map<const PointerNode*, simdjson::dom::element> entered;
        for (const simdjson::dom::key_value_pair member : object) {
            const auto child = node.children.find(member.key);
            if (child != node.children.end()) {
                entered.insert_or_assign(child->second.get(), member.value);
            }
        }
        for (const auto& [child, element] : entered) {
            walk(element, *child, found);
        }
    } else if (value.get_array().get(array) == simdjson::SUCCESS) {
        // Index tokens are matched by their canonical spelling, which leaves out "01", "+1", "-".
        std::size_t index = 0;
        for (const simdjson::dom::element element : array) {
            const auto child = node.children.find(std::to_string(index++));
            if (child != node.children.end()) {
                walk(element, *child->second, found);
            }
        }
    }
}

} // namespace

std::optional<std::vector<std::string>> pointer_tokens(std::string_view pointer) {
    if (pointer.empty()) {
        return std::vector<std::string>{};
    }
    if (!pointer.starts_with('/')) {
        return std::nullopt;
    }
    std::vector<std::string> tokens;
    std::size_t begin = 1;
    while (true) {
        // "/a//b/" gives "a", "", "b" and "": each "/" starts a token, even an empty one.
        const std::size_t end = pointer.find('/', begin);
        tokens.push_back(unescaped_token(
            pointer.substr(begin, end == std::string_view::npos ? end : end - begin)));
        if (end == std::string_view::npos) {
            return tokens;
        }
        begin = end + 1;
    }
}

std::vector<std::optional<std::string_view>>
strings_at_pointers(simdjson::dom::element root, std::span<const std::string> pointers) {
    PointerNode tree;
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        const auto tokens = pointer_tokens(pointers[i]);
        // No parsed document is deeper than the parser's limit, so a longer pointer finds nothing
        // and is not put in the tree, whose depth stays bounded with it.
        if (!tokens || tokens->size() > simdjson::DEFAULT_MAX_DEPTH) {
            continue;
        }
        PointerNode* node = &tree;
        for (const std::string& token : *tokens) {
            // operator[] adds a null entry for a new token, which is filled below.
            auto& child = node->children[token];
            if (!child) {
                child = std::make_unique<PointerNode>();
            }
            node = child.get();
        }
        node->ending_here.push_back(i);
    }
    Found found(pointers.size());
    walk(root, tree, found);
    return found;
}

} // namespace tindleway::games
