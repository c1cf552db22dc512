#pragma once

#include "platform/registry/registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace tindleway::games {

/// The text of a REG_SZ, REG_EXPAND_SZ (not expanded) or REG_MULTI_SZ value as UTF-8, trailing
/// NULs removed and, for REG_MULTI_SZ, the NULs between its strings made line feeds; absent for
/// any other type.
std::optional<std::string> registry_text(const platform::registry::Value& value);

/// Reads a value of an open key as text; absent when it is missing, unreadable or not text.
std::optional<std::string> read_registry_text(const platform::registry::Key& key,
                                              std::string_view name);

/// Opens the key for reading, reads a value as text and closes the key again.
std::optional<std::string> read_registry_text(platform::registry::Hive hive, std::string_view path,
                                              std::string_view name);

} // namespace tindleway::games
