/*
 * Matches a label against a glob in one loop, without recursion: "*" stands for any run of
 * characters, even none, and "?" for exactly one.
 */
#include "platform/webview/acl/acl.h"

namespace platform::webview {

LabelPattern::LabelPattern(std::string glob) : glob_(std::move(glob)) {}

bool LabelPattern::matches(std::string_view label) const {
    // Greedy match with one backtrack point: the latest "*" seen.
    std::size_t g = 0, l = 0;
    std::optional<std::size_t> star;
    std::size_t star_label = 0;
    while (l < label.size()) {
        if (g < glob_.size() && glob_[g] == '*') {
            star = g++;
            star_label = l;
        } else if (g < glob_.size() && (glob_[g] == '?' || glob_[g] == label[l])) {
            ++g;
            ++l;
        } else if (star) {
            // The star takes one more character and the rest is retried: for "a*c" on "abcc" it
            // grows from "b" to "bc".
            g = *star + 1;
            l = ++star_label;
        } else {
            return false;
        }
    }
    while (g < glob_.size() && glob_[g] == '*') {
        ++g;
    }
    return g == glob_.size();
}

} // namespace platform::webview
