#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugins {

/// How long and how much one request may take; a stalled or endless answer ends in an error.
struct HttpLimits {
    std::size_t max_body_bytes = 0;
    std::chrono::seconds connect_timeout{10};
    /// The transfer fails when it moves fewer than low_speed_bytes per second for this long.
    std::chrono::seconds low_speed_time{15};
    long low_speed_bytes = 1;
    /// The whole request, answer included.
    std::chrono::seconds total_timeout{60};
};

/// An answer: its status and its whole body.
struct HttpResponse {
    long status = 0;
    std::vector<std::uint8_t> body;
};

/// Starts libcurl for the process; call once at start, before any thread uses http_get.
void start_http_client();

/// Sees each piece of a body as it arrives.
using BodyObserver = std::function<void(std::span<const std::uint8_t> piece)>;

/// An HTTP GET over http or https (redirects followed, at most 10) with the given Accept header.
/// Any status is an answer; no connection, a time-out or a body over the cap is an error.
std::expected<HttpResponse, std::string> http_get(const std::string& url, std::string_view accept,
                                                  const HttpLimits& limits,
                                                  const BodyObserver& observe = {});

} // namespace platform::plugins
