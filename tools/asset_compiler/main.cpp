// Compiles a folder of page files, and any files named beside it, into a C++ source that returns
// them as a page table.
//
//     asset_compiler <page folder> <output source> <function name> [<served path>=<file>...]

#include "tools/asset_compiler/brotli_compress.h"
#include "tools/asset_compiler/media_type.h"
#include "tools/asset_compiler/page_file.h"
#include "tools/asset_compiler/page_source.h"
#include "tools/asset_compiler/script_hash.h"

#include <algorithm>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct CompiledFolder {
    std::vector<asset_compiler::PageFile> files;
    std::vector<std::string> script_hashes;
};

std::expected<std::string, std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof())
        return std::unexpected("cannot read " + path.string());
    return bytes;
}

std::expected<void, std::string> add_file(CompiledFolder& compiled, const fs::path& path,
                                          const std::string& served) {
    const auto type = asset_compiler::media_type_for(served);
    if (!type)
        return std::unexpected(path.string() + ": no media type for this extension");
    const auto text = read_file(path);
    if (!text)
        return std::unexpected(text.error());
    auto brotli = asset_compiler::brotli_compress(
        std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
    if (!brotli)
        return std::unexpected(path.string() + ": " + brotli.error());
    if (served.ends_with(".js"))
        compiled.script_hashes.push_back(asset_compiler::script_hash(*text));
    compiled.files.push_back({served, std::string(*type), std::move(*brotli)});
    return {};
}

std::expected<CompiledFolder, std::string> compile_folder(const fs::path& folder) {
    std::vector<fs::path> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            paths.push_back(it->path());
    if (error)
        return std::unexpected(folder.string() + ": " + error.message());
    std::ranges::sort(paths, {}, [&](const fs::path& p) { return p.generic_string(); });

    CompiledFolder compiled;
    for (const auto& path : paths)
        if (auto added =
                add_file(compiled, path, "/" + path.lexically_relative(folder).generic_string());
            !added)
            return std::unexpected(added.error());
    return compiled;
}

// An extra file, "<served path>=<file>", served at a path of its own ("/figtree.woff2").
std::expected<void, std::string> add_extra_file(CompiledFolder& compiled, std::string_view spec) {
    const auto equals = spec.find('=');
    if (equals == std::string_view::npos || equals == 0 || spec[0] != '/' ||
        equals + 1 == spec.size())
        return std::unexpected("\"" + std::string(spec) + "\" is not <served path>=<file>");
    const std::string served(spec.substr(0, equals));
    if (std::ranges::any_of(compiled.files, [&](const auto& file) { return file.path == served; }))
        return std::unexpected(served + " is served twice");
    return add_file(compiled, fs::path(spec.substr(equals + 1)), served);
}

// Through a temporary file, so that an interrupted run leaves no half-written source behind.
std::expected<void, std::string> write_file(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
            return std::unexpected("cannot write " + temporary.string());
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
        return std::unexpected("cannot write " + path.string() + ": " + error.message());
    return {};
}

int fail(const std::string& message) {
    std::cerr << "asset_compiler: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: asset_compiler <page folder> <output source> <function name> "
                     "[<served path>=<file>...]\n";
        return 2;
    }
    auto compiled = compile_folder(argv[1]);
    if (!compiled)
        return fail(compiled.error());
    for (int i = 4; i < argc; ++i)
        if (auto added = add_extra_file(*compiled, argv[i]); !added)
            return fail(added.error());
    // The table lists its files by path, the extra ones among them.
    std::ranges::sort(compiled->files, {}, &asset_compiler::PageFile::path);
    const auto source =
        asset_compiler::page_source(compiled->files, compiled->script_hashes, argv[3]);
    if (!source)
        return fail(source.error());
    if (const auto written = write_file(argv[2], *source); !written)
        return fail(written.error());
    return 0;
}
