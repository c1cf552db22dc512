/*
 * Answers the web view's requests for the local scheme from the compiled-in page table.
 * register_local_scheme installs serve, which checks the host, looks up the path, decompresses the
 * page and passes it to finish with a policy built from its script hashes. Failures go through
 * finish too, as plain text without a policy header.
 */
#include "platform/webview/acl/local_origin.h"
#include "platform/webview/app/app_impl.h"
#include "platform/webview/pages/content_security_policy.h"

#include <libsoup/soup.h>
#include <string>
#include <vector>

namespace platform::webview {
namespace {

// g_bytes_new copies the body, so the response does not depend on this function's string.
void finish(WebKitURISchemeRequest* request, guint status, std::string body, const char* mime_type,
            const std::string& policy) {
    gsize length = body.size();
    // Pictures and fonts hold zero bytes, so the copy goes by length.
    GBytesOwner bytes(g_bytes_new(body.data(), length));
    GObjectOwner<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectOwner<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
    webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), mime_type);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", mime_type);
    if (!policy.empty()) {
        soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    }
    // The response takes ownership of the headers, so they are not released here.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

std::string_view host_of(const char* uri) {
    std::string_view text(uri ? uri : "");
    auto start = text.find("://");
    if (start == std::string_view::npos) {
        return {};
    }
    text.remove_prefix(start + 3);
    return text.substr(0, text.find_first_of("/?#"));
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const AppImpl& app = *static_cast<const AppImpl*>(data);
    const PageTable& pages = app.description.pages;
    std::string_view path = webkit_uri_scheme_request_get_path(request);
    if (path.empty() || path == "/") {
        path = "/index.html";
    }
    // A wrong host is treated like an unknown path and ends in the same 404.
    const CompiledPage* page =
        host_of(webkit_uri_scheme_request_get_uri(request)) == local_scheme_host ? pages.find(path)
                                                                                 : nullptr;
    if (!page) {
        finish(request, SOUP_STATUS_NOT_FOUND, "Not Found", "text/plain", {});
        return;
    }
    std::string content = decompress(*page);
    // Empty content means damage only when there were stored bytes; a page without any is served
    // as an empty 200.
    if (content.empty() && !page->brotli.empty()) {
        finish(request, SOUP_STATUS_INTERNAL_SERVER_ERROR, "Damaged page", "text/plain", {});
        return;
    }
    // A copy, because the page's inline hashes are added for this one response and the table is
    // shared by all requests.
    std::vector<std::string_view> hashes = pages.script_hashes;
    for (const InlineScriptHashes& inline_hashes : pages.inline_script_hashes) {
        if (inline_hashes.page == page->path) {
            hashes.insert(hashes.end(), inline_hashes.hashes.begin(), inline_hashes.hashes.end());
        }
    }
    finish(request, SOUP_STATUS_OK, std::move(content), std::string(page->mime_type).c_str(),
           content_security_policy(app.description.config.security_policy, hashes));
}

} // namespace

// The context keeps the bare address of `app`, so it must outlive the requests.
void register_local_scheme(WebKitWebContext* context, AppImpl& app) {
    webkit_web_context_register_uri_scheme(context, std::string(local_scheme).c_str(), serve, &app,
                                           nullptr);
}

} // namespace platform::webview
