/*
 * Performs one blocking GET with libcurl and collects the body in memory under a size cap.
 * http_get sets up an easy handle and hands libcurl a Transfer, which take_body fills piece by
 * piece while the observer sees each piece. Once the transfer ends, the outcome becomes either an
 * error text or the status with the body moved out.
 */
#include "platform/plugins/http_get.h"

#include "platform/system/fatal_error.h"

#include <curl/curl.h>
#include <memory>

namespace platform::plugins {
namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Borrows the handle and the observer, so it must not outlive the http_get call that made it.
struct Transfer {
    CURL* handle;
    std::size_t max_bytes;
    const BodyObserver& observe;
    std::vector<std::uint8_t> body;
    bool too_large = false;
};

// libcurl passes 1 as the unnamed element size, so count is the number of bytes.
std::size_t take_body(char* data, std::size_t, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.body.empty()) {
        // Room for the announced length at once, so a large body is never copied on growth.
        curl_off_t length = -1;
        curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0)
            transfer.body.reserve(std::min(static_cast<std::size_t>(length), transfer.max_bytes));
    }
    // Compared by subtraction so that no sum can overflow; the body never exceeds the cap, so the
    // difference can't wrap. With a cap of 100 and 90 bytes held, a piece of 20 is refused because
    // 20 > 10.
    if (count > transfer.max_bytes - transfer.body.size()) {
        transfer.too_large = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // As bytes, so that the copy is one block move rather than a loop over converted chars.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    transfer.body.insert(transfer.body.end(), bytes, bytes + count);
    // The observer gets a view into the body, which a later piece may move, so it must copy what
    // it wants to keep.
    if (transfer.observe)
        transfer.observe(std::span(transfer.body).last(count));
    return count;
}

} // namespace

void start_http_client() {
    // A function-local static is initialised once even when threads race, so the repeated call
    // from http_get costs nothing.
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!started)
        system::fatal_error("libcurl could not be initialised");
}

std::expected<HttpResponse, std::string> http_get(const std::string& url, std::string_view accept,
                                                  const HttpLimits& limits,
                                                  const BodyObserver& observe) {
    start_http_client();
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle)
        return std::unexpected("cannot start a request to " + url);
    const std::string accept_header = "Accept: " + std::string(accept);
    // libcurl keeps the pointer and not a copy, so the list has to live until the transfer is
    // done.
    std::unique_ptr<curl_slist, ListDeleter> headers(
        curl_slist_append(nullptr, accept_header.c_str()));
    Transfer transfer{handle.get(), limits.max_body_bytes, observe, {}};
    char error[CURL_ERROR_SIZE] = "";
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for time-outs, which would disturb a process with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect_timeout.count()));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.low_speed_time.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(limits.total_timeout.count()));
    // Refuses an answer whose announced length is over the cap before its body is read; take_body
    // catches those that announce none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, take_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = curl_easy_perform(h);
    // Tested first because a refusal by take_body also comes back as a failed result, and would
    // otherwise be reported as a plain write error.
    if (transfer.too_large || result == CURLE_FILESIZE_EXCEEDED)
        return std::unexpected("the answer from " + url + " is larger than " +
                               std::to_string(limits.max_body_bytes) + " bytes");
    // The buffer holds the more detailed text but may be left empty, and then the general text for
    // the code is used.
    if (result != CURLE_OK)
        return std::unexpected(
            "the request to " + url + " failed: " +
            (error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(result))));
    HttpResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.body);
    return response;
}

} // namespace platform::plugins
