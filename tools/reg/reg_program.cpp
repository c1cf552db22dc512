/*
 * Takes one command from arguments to exit code: a syntax error or a usage request ends the run
 * early, and otherwise the collected output is written after the command finishes.
 */
#include "tools/reg/reg_program.h"

#include "tools/reg/reg_arguments.h"
#include "tools/reg/reg_run.h"

#include <cstdio>
#include <string>

namespace reg_tool {
namespace {

void write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    // A prompt has no line end, so without the flush it could stay buffered during the read.
    std::fflush(stream);
}

// A line of standard input answers the question: "y" or "yes" in any case means yes.
bool ask(std::string_view prompt) {
    write(stdout, prompt);
    std::string answer;
    for (int c; (c = std::fgetc(stdin)) != EOF && c != '\n';) {
        if (c != '\r') {
            // Setting bit 0x20 lower-cases ASCII letters: 'Y' (0x59) becomes 'y' (0x79).
            answer += static_cast<char>(c | 0x20);
        }
    }
    return answer == "y" || answer == "yes";
}

} // namespace

int run_reg_program(std::span<const std::string_view> arguments) {
    auto parsed = parse_arguments(arguments);
    if (!parsed) {
        write(stderr, parsed.error());
        return 1;
    }
    if (const auto* usage = std::get_if<Usage>(&*parsed)) {
        write(stdout, usage->text);
        return 0;
    }
    const auto result = run_command(std::get<RegCommand>(*parsed), ask);
    write(stdout, result.out);
    write(stderr, result.err);
    return result.exit_code;
}

} // namespace reg_tool
