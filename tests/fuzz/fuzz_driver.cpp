// Runs a libFuzzer-style target without libFuzzer (the project builds with GCC): every seed
// once, then mutated and spliced seeds, invalid UTF-8, NULs and megabyte inputs, for a bounded
// number of runs or seconds. Deterministic for a given --seed.
//
//   fuzz_driver [--runs N] [--seconds S] [--seed X] SEEDS.json...
//
// Seeds are every string found in the JSON files.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void collect_strings(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_structured()) {
        for (const auto& item : value) {
            collect_strings(item, out);
        }
    }
}

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Bytes that break parsers: NUL, controls, delimiters, lone and truncated UTF-8.
constexpr std::string_view interesting[] = {
    std::string_view("\0", 1),
    "\t",
    "\n",
    "\r",
    " ",
    "\x7f",
    "%",
    "%2e",
    "%00",
    "%ff",
    "/",
    "\\",
    "//",
    "..",
    ".",
    ":",
    "@",
    "#",
    "?",
    "[",
    "]",
    "[::1]",
    "0x",
    "xn--",
    "|",
    "\"",
    "\x80",
    "\xC3",
    "\xE2\x80",
    "\xF0\x9F\x98",
    "\xED\xA0\x80",
    "\xFF",
    "\xC2\xA0",
    "\xE3\x80\x80",
    "\xC2\x85",
    "\xE2\x80\x8D",
    "\xEF\xBF\xBD",
    "steam://",
    "fivem://connect/",
    "https://",
    "file:",
    "C|",
    "255.255.255.255",
    "4294967296",
};

class Mutator {
public:
    Mutator(std::vector<std::string> seeds, std::uint64_t seed)
        : seeds_(std::move(seeds)), random_(seed) {}

    std::string next() {
        std::string s = pick_seed();
        const int steps = 1 + static_cast<int>(below(4));
        for (int i = 0; i < steps; ++i) {
            mutate(s);
        }
        return s;
    }

private:
    std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }

    const std::string& pick_seed() { return seeds_[below(seeds_.size())]; }

    void mutate(std::string& s) {
        const std::size_t at = below(s.size() + 1);
        switch (below(8)) {
        case 0: // flip a bit
            if (!s.empty()) {
                s[below(s.size())] ^= static_cast<char>(1u << below(8));
            }
            break;
        case 1: // set a random byte
            if (!s.empty()) {
                s[below(s.size())] = static_cast<char>(below(256));
            }
            break;
        case 2: // insert an interesting piece
            s.insert(at, interesting[below(std::size(interesting))]);
            break;
        case 3: // erase a run
            s.erase(at, below(8));
            break;
        case 4: // splice another seed in
            s.insert(at, pick_seed().substr(0, 1 + below(32)));
            break;
        case 5: // truncate
            s.resize(at);
            break;
        case 6: // repeat a run
            if (!s.empty()) {
                const std::size_t from = below(s.size());
                const std::string run = s.substr(from, 1 + below(16));
                for (std::size_t n = below(20); n > 0; --n) {
                    s.insert(at, run);
                }
            }
            break;
        default: // swap in a random byte
            s.insert(at, 1, static_cast<char>(below(256)));
            break;
        }
    }

    std::vector<std::string> seeds_;
    std::mt19937_64 random_;
};

// Megabyte inputs: long runs of one piece after a seed (deep nesting among them), and a megabyte
// of random bytes.
void run_large_inputs(const std::vector<std::string>& seeds, std::mt19937_64& random) {
    constexpr std::size_t megabyte = 1 << 20;
    for (std::string_view piece :
         {std::string_view("a"), std::string_view("\0", 1), std::string_view("\xFF"),
          std::string_view("/.."), std::string_view("%"), std::string_view("\xE2\x80\xA8"),
          std::string_view("["), std::string_view("{\"a\":")}) {
        std::string big = seeds[random() % seeds.size()];
        while (big.size() < megabyte) {
            big.append(piece);
        }
        run(big);
    }
    std::string noise(megabyte, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    run(noise);
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t runs = 200000, seconds = 10, seed = 1;
    std::vector<std::string> seeds = {""};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--runs" || arg == "--seconds" || arg == "--seed") && i + 1 < argc) {
            const std::uint64_t value = std::stoull(argv[++i]);
            (arg == "--runs" ? runs : arg == "--seconds" ? seconds : seed) = value;
            continue;
        }
        std::ifstream file(arg);
        if (!file) {
            std::fprintf(stderr, "cannot read seed file %s\n", arg.c_str());
            return 2;
        }
        collect_strings(nlohmann::json::parse(file), seeds);
    }

    for (const auto& s : seeds) {
        run(s);
    }
    std::mt19937_64 random(seed);
    run_large_inputs(seeds, random);

    Mutator mutator(seeds, seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::uint64_t done = 0;
    while (done < runs && std::chrono::steady_clock::now() < deadline) {
        run(mutator.next());
        ++done;
    }
    std::printf("%zu seeds, %llu mutated inputs, seed %llu\n", seeds.size(),
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(seed));
    return 0;
}
