// Fuzz target for the game lookups' text readers: library folder lists, app manifests, handler
// command lines, title keys and JSON pointers over any bytes.
#include "companion/src/games/json_pointer.h"
#include "companion/src/games/json_reading.h"
#include "companion/src/games/protocol_registration.h"
#include "companion/src/games/steam_library_paths.h"
#include "companion/src/games/steam_manifest.h"
#include "companion/src/games/text_lines.h"
#include "companion/src/games/title_key.h"
#include "platform/text/utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

bool lies_within(std::string_view part, std::string_view text) {
    return part.empty() ||
           (part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tindleway::games;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (const std::string& path : steam_library_paths(text)) {
        if (path.empty() || path.size() > 299) {
            fail("library path outside 1 to 299 bytes", text);
        }
    }
    find_state_flags(text);
    if (!lies_within(trim_white_space(text), text)) {
        fail("trimmed text outside the text", text);
    }
    if (const auto program = handler_program_path(text); program && !lies_within(*program, text)) {
        fail("program path outside the command line", text);
    }
    if (!platform::text::is_valid_utf8(normalize_title(text))) {
        fail("title key is no UTF-8", text);
    }

    simdjson::dom::parser parser;
    if (const auto root = parse_json(parser, text)) {
        const std::vector<std::string> pointers{"", "/",
                                                "/items/" + std::string(text.substr(0, 16)),
                                                "/0/a~1b/~0", std::string(text.substr(0, 32))};
        strings_at_pointers(*root, pointers);
        text_member(*root, "DisplayName");
        is_true_member(*root, "bIsIncompleteInstall");
    }
    return 0;
}
