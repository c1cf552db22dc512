/*
 * Rebuilds the argument list of the running process by splitting its NUL-separated command line,
 * which keeps empty arguments.
 */
#include "platform/webview/app/app_impl.h"

#include <fstream>
#include <iterator>

namespace platform::webview {

std::vector<std::string> process_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        // The last argument may lack its terminator; it then runs to the end.
        if (end == std::string::npos) {
            end = all.size();
        }
        arguments.emplace_back(all, start, end - start);
        start = end + 1;
    }
    return arguments;
}

} // namespace platform::webview
