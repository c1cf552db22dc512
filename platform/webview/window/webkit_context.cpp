/*
 * Builds the WebKit context for an app's web views, choosing first where web data is kept, then
 * preparing the local scheme, and hands ownership to the caller.
 */
#include "platform/system/known_folders.h"
#include "platform/webview/app/app_impl.h"
#include "platform/webview/acl/local_origin.h"

#include <filesystem>

namespace platform::webview {

GObjectOwner<WebKitWebContext> make_web_context(AppImpl& app) {
    const std::string& identifier = app.description.config.identifier;
    auto local_data = system::local_data_folder();
    GObjectOwner<WebKitWebsiteDataManager> data;
    if (identifier.empty() || !local_data) {
        // Nowhere of its own to keep web data: none is kept.
        data.reset(webkit_website_data_manager_new_ephemeral());
    } else {
        // The program's own web data, apart from anything else on the machine.
        auto folder = *local_data / identifier / "webview";
        // The null ends the property list. The temporary cache path lives until the call returns,
        // long enough for WebKit to copy it.
        data.reset(webkit_website_data_manager_new("base-data-directory", folder.c_str(),
                                                   "base-cache-directory",
                                                   (folder / "cache").c_str(), nullptr));
    }
    GObjectOwner<WebKitWebContext> context(
        webkit_web_context_new_with_website_data_manager(data.get()));
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);

    std::string scheme(local_scheme);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
    // Secure keeps local pages from being treated as insecure content; CORS-enabled lets
    // cross-origin requests to the scheme be made under CORS rules.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    register_local_scheme(context.get(), app);
    return context;
}

} // namespace platform::webview
