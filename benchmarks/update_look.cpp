// One update look as the program makes it: build the updater, check the manifest, download the
// package into memory and verify it. Prints the version and the package size.
//
//     update_look ENDPOINT PUBKEY_BASE64 CURRENT_VERSION
#include "platform/plugins/http_get.h"
#include "platform/plugins/self_updater.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: update_look ENDPOINT PUBKEY_BASE64 CURRENT_VERSION\n");
        return 2;
    }
    platform::plugins::start_http_client();
    const nlohmann::ordered_json settings = {
        {"endpoints", {argv[1]}}, {"pubkey", argv[2]}, {"windows", {{"installMode", "passive"}}}};
    const auto updater = platform::plugins::Updater::build(settings, argv[3]);
    if (!updater) {
        std::fprintf(stderr, "%s\n", updater.error().c_str());
        return 1;
    }
    const auto update = updater->check();
    if (!update || !*update) {
        std::fprintf(stderr, "no update: %s\n", update ? "none offered" : update.error().c_str());
        return 1;
    }
    const auto package = platform::plugins::download_update(**update);
    if (!package) {
        std::fprintf(stderr, "%s\n", package.error().c_str());
        return 1;
    }
    std::printf("%s %zu\n", (*update)->version.c_str(), package->size());
    return 0;
}
