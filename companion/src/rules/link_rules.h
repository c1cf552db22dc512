#pragma once

#include "platform/url/url.h"

namespace tindleway {

/// True when a download from this address may proceed: https on the product domain or any of
/// its subdomains (any port), or else a same-site address.
bool is_trusted_download_url(const platform::url::Url& url);

/// True when the address may be handed to the system's URL handler: http, https or mailto, and
/// at most 2,048 bytes serialised.
bool is_external_openable(const platform::url::Url& url);

/// True when the address is one of the program's local pages: the local scheme, which only the
/// program serves. http and https on the local-app host are not: the network could answer them.
bool is_app_local_url(const platform::url::Url& url);

} // namespace tindleway
