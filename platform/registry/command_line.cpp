#include "platform/registry/command_line.h"

#include <glib.h>
#include <memory>

namespace platform::registry {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Reads one argument after the program, from `at`; answers where the next one may start.
std::size_t read_argument(std::string_view line, std::size_t at, std::string& word) {
    bool quoted = false;
    while (at < line.size() && (quoted || !is_blank(line[at]))) {
        std::size_t backslashes = 0;
        while (at < line.size() && line[at] == '\\') {
            ++backslashes;
            ++at;
        }
        if (at < line.size() && line[at] == '"') {
            word.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                word += '"';
            } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                // A doubled quote inside quotes stands for one quote.
                word += '"';
                ++at;
            } else {
                quoted = !quoted;
            }
            ++at;
            continue;
        }
        word.append(backslashes, '\\');
        if (at < line.size() && (quoted || !is_blank(line[at]))) {
            word += line[at++];
        }
    }
    return at;
}

void append_quoted_argument(std::string& line, std::string_view word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string_view::npos) {
        line += word;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

bool needs_exec_quotes(std::string_view word) {
    return word.empty() || word.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string_view::npos;
}

struct GFreeDeleter {
    void operator()(char* text) const { g_free(text); }
};

void append_shell_quoted(std::string& line, std::string_view word) {
    const std::unique_ptr<char, GFreeDeleter> quoted(g_shell_quote(std::string(word).c_str()));
    line += quoted.get();
}

std::optional<std::string> expand_field_codes(std::string_view exec, const ExecFields& fields) {
    std::string line;
    for (std::size_t at = 0; at < exec.size(); ++at) {
        if (exec[at] != '%') {
            line += exec[at];
            continue;
        }
        if (++at == exec.size()) {
            return std::nullopt;
        }
        switch (exec[at]) {
        case '%':
            line += '%';
            break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
            line += fields.files;
            break;
        case 'c':
            append_shell_quoted(line, fields.name);
            break;
        case 'k':
            append_shell_quoted(line, fields.location);
            break;
        case 'i':
            if (!fields.icon.empty()) {
                line += "--icon ";
                append_shell_quoted(line, fields.icon);
            }
            break;
        // Deprecated codes, which stand for nothing.
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            break;
        default:
            return std::nullopt;
        }
    }
    return line;
}

} // namespace

std::vector<std::string> split_windows_command_line(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    if (line.starts_with('"')) {
        const auto end = line.find('"', 1);
        words.emplace_back(line.substr(1, end == std::string_view::npos ? end : end - 1));
        at = end == std::string_view::npos ? line.size() : end + 1;
    } else {
        const auto end = line.find_first_of(" \t");
        words.emplace_back(line.substr(0, end));
        at = end == std::string_view::npos ? line.size() : end;
    }
    if (words.front().empty()) {
        words.clear();
    }
    while (true) {
        while (at < line.size() && is_blank(line[at])) {
            ++at;
        }
        if (at >= line.size()) {
            return words;
        }
        std::string word;
        at = read_argument(line, at, word);
        words.push_back(std::move(word));
    }
}

std::optional<std::string> join_windows_command_line(const std::vector<std::string>& words) {
    if (words.empty() || words.front().empty() || words.front().find('"') != std::string::npos) {
        return std::nullopt;
    }
    std::string line = '"' + words.front() + '"';
    for (std::size_t i = 1; i < words.size(); ++i) {
        line += ' ';
        append_quoted_argument(line, words[i]);
    }
    return line;
}

std::optional<std::vector<std::string>> exec_words(std::string_view exec,
                                                   const ExecFields& fields) {
    const auto expanded = expand_field_codes(exec, fields);
    if (!expanded) {
        return std::nullopt;
    }
    int count = 0;
    char** argv = nullptr;
    if (!g_shell_parse_argv(expanded->c_str(), &count, &argv, nullptr)) {
        return std::nullopt;
    }
    std::vector<std::string> words(argv, argv + count);
    g_strfreev(argv);
    if (words.empty() || words.front().empty()) {
        return std::nullopt;
    }
    return words;
}

std::string exec_line(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& word : words) {
        if (!line.empty()) {
            line += ' ';
        }
        const bool quoted = needs_exec_quotes(word);
        if (quoted) {
            line += '"';
        }
        for (const char c : word) {
            if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
                line += '\\';
            }
            line += c == '%' ? "%%" : std::string(1, c);
        }
        if (quoted) {
            line += '"';
        }
    }
    return line;
}

} // namespace platform::registry
