/*
 * Hands the arguments after the program name to `run_reg_program` and returns its exit code.
 */
#include "tools/reg/reg_program.h"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return reg_tool::run_reg_program(arguments);
}
