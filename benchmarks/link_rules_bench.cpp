// Throughput of the rules that run on every navigation and every `play`, over one corpus of a
// million mixed inputs: site pages and paths, foreign and mail links, launcher links good and
// bad, internationalised and numeric hosts, and random bytes.
#include "companion/src/rules/launcher_link.h"
#include "companion/src/rules/site_address.h"
#include "platform/url/url.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t corpus_size = 1'000'000;

std::vector<std::string> make_corpus() {
    // The constant seed gives repeated runs of one build the same corpus, so their timings can be
    // compared. Adding, removing or reordering a draw changes the inputs that follow it.
    std::mt19937_64 random(7);
    // Digits are drawn independently, so a number may start with zero, and its length is exact.
    const auto number = [&](std::size_t digits) {
        std::string out;
        for (std::size_t i = 0; i < digits; ++i) {
            out.push_back(static_cast<char>('0' + random() % 10));
        }
        return out;
    };
    const auto word = [&](std::size_t letters) {
        std::string out;
        for (std::size_t i = 0; i < letters; ++i) {
            out.push_back(static_cast<char>('a' + random() % 26));
        }
        return out;
    };
    // Yields one to four segments of three to ten letters, each led by a slash. The segment count
    // is drawn once, in the loop's initialiser.
    const auto path = [&] {
        std::string out;
        for (std::size_t n = 1 + random() % 4; n > 0; --n) {
            out += "/" + word(3 + random() % 8);
        }
        return out;
    };
    std::vector<std::string> corpus;
    corpus.reserve(corpus_size);
    while (corpus.size() < corpus_size) {
        // Sixteen equally likely shapes: 0 to 14 have their own case and 15 falls to the default,
        // so each gets about 62,500 of the million inputs.
        switch (random() % 16) {
        case 0:
            corpus.push_back("https://tindleway.test" + path());
            break;
        case 1:
            corpus.push_back("https://www.tindleway.test" + path() + "?tab=" + word(5) + "#" +
                             word(4));
            break;
        case 2:
            // A path without scheme or host, which can only become a full address when parsed
            // against a base.
            corpus.push_back(path() + "?c=" + number(8));
            break;
        case 3:
            corpus.push_back("https://" + word(8) + ".example" + path());
            break;
        case 4:
            corpus.push_back("mailto:" + word(6) + "@" + word(6) + ".example");
            break;
        case 5:
            corpus.push_back("steam://run/" + number(1 + random() % 8));
            break;
        case 6:
            corpus.push_back("com.epicgames.launcher://apps/" + word(10) + "%3A" + word(8) +
                             "?action=launch&silent=true");
            break;
        case 7:
            corpus.push_back("roblox://experiences/start?placeId=" + number(10));
            break;
        case 8:
            corpus.push_back("fivem://connect/cfx.re/join/" + word(6));
            break;
        case 9:
            corpus.push_back("minecraft://?addExternalServer=" + word(8) + "|" + word(6) +
                             ".example:25565");
            break;
        case 10:
            corpus.push_back("steam://store/" + number(6) + "/extra/" + word(4));
            break;
        case 11:
            // The literal is split because "c" is a hex digit: joined up, the escape would swallow
            // it and no longer fit in one byte.
            corpus.push_back("https://b\xC3\xBC"
                             "cher-" +
                             word(4) + ".example/" + word(5));
            break;
        case 12:
            // The last part has two digits and may come out as "07", so some of these addresses
            // carry a leading zero.
            corpus.push_back("http://192.168." + number(1) + "." + number(2) + ":8080" + path());
            break;
        case 13:
            corpus.push_back("http://[2001:db8::" + number(2) + "]/" + word(4));
            break;
        case 14:
            // Mixes dot segments, a percent escape and a raw space in the query into one address.
            corpus.push_back("https://tindleway.test/a/../" + word(4) + "/./%7E" + word(3) +
                             "?q=" + word(3) + " x");
            break;
        default: {
            // Between 8 and 71 bytes of any value, zero included; the string keeps its length, so
            // a zero byte does not end the input.
            std::string noise(8 + random() % 64, '\0');
            for (char& c : noise) {
                c = static_cast<char>(random());
            }
            corpus.push_back(std::move(noise));
            break;
        }
        }
    }
    return corpus;
}

const std::vector<std::string>& corpus() {
    // Built by the first benchmark that asks for it and then shared, so the rules all see
    // identical inputs and the cost of building is paid once.
    static const std::vector<std::string> inputs = make_corpus();
    return inputs;
}

template <typename Rule>
void run_over_corpus(benchmark::State& state, Rule rule) {
    // Fetched ahead of the timed loop, which keeps building the corpus out of the first
    // benchmark's result.
    const auto& inputs = corpus();
    for (auto _ : state) {
        for (const auto& input : inputs) {
            benchmark::DoNotOptimize(rule(input));
        }
    }
    // One iteration is a pass over the million inputs; counting items turns that into a rate per
    // input.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}

void BM_IsLauncherLink(benchmark::State& state) {
    run_over_corpus(state, [](const std::string& s) { return tindleway::is_launcher_link(s); });
}

void BM_SitePath(benchmark::State& state) {
    run_over_corpus(state, [](const std::string& s) { return tindleway::site_path(s); });
}

void BM_ParseUrl(benchmark::State& state) {
    // Reducing the result to a bool gives the benchmark one small value to keep, while building
    // and destroying the parsed address stay inside the timing.
    run_over_corpus(state,
                    [](const std::string& s) { return platform::url::parse(s).has_value(); });
}

void BM_ParseUrlAgainstSite(benchmark::State& state) {
    // Made once, outside the timing. The lambda holds it by reference, which works because the run
    // ends before this function returns.
    const auto site = tindleway::site_address();
    run_over_corpus(
        state, [&](const std::string& s) { return platform::url::parse(s, &site).has_value(); });
}

} // namespace

BENCHMARK(BM_IsLauncherLink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SitePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseUrl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseUrlAgainstSite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
