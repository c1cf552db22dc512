// What one page call costs before its command runs: the admission check and the name lookup.
#include "companion/manifest/app_commands.h"
#include "companion/manifest/app_permissions.h"
#include "companion/src/commands/dispatch_command.h"
#include "platform/webview/app/invoke.h"

#include <benchmark/benchmark.h>

namespace {

// One iteration looks up each name once, so the reported time covers the whole table; the item
// count scales by the number of names to give a rate per lookup.
void match_every_command_name(benchmark::State& state) {
    for (auto _ : state) {
        for (std::string_view name : tindleway::app_command_names) {
            benchmark::DoNotOptimize(tindleway::match_command(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * tindleway::app_command_names.size());
}
BENCHMARK(match_every_command_name);

void match_unknown_name(benchmark::State& state) {
    // One letter away from the command win_toggle_maximize, so the miss is a near one and not
    // settled by the first characters.
    std::string_view name = "win_toggle_maximise";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tindleway::match_command(name));
    }
}
BENCHMARK(match_unknown_name);

void check_access(benchmark::State& state, std::string command, std::string window,
                  std::string page_url) {
    // Resolving the table and filling in the caller stay outside the loop, so only the check
    // itself is timed.
    auto table = tindleway::access_table_for_site("https://tindleway.test");
    platform::webview::Caller caller;
    caller.window_label = window;
    caller.webview_label = window;
    caller.page_url = page_url;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::webview::check_access(table, command, caller));
    }
}
BENCHMARK_CAPTURE(check_access, site_page_admitted, "app_info", "main",
                  "https://www.tindleway.test/app/home?tab=friends");
BENCHMARK_CAPTURE(check_access, local_page_admitted, "toast_take", "toasts",
                  "app://localhost/toast.html");
// Same command and window as the first case; only the origin of the page differs, which makes the
// two timings comparable.
BENCHMARK_CAPTURE(check_access, foreign_page_refused, "app_info", "main",
                  "https://elsewhere.test/");

} // namespace

BENCHMARK_MAIN();
