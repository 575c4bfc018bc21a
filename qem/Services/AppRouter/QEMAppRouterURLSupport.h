#pragma once

#include <optional>
#include <string>

#include "platform/app/ApplicationTypes.h"

// The query item that names the account a URL is meant for.
inline constexpr const char* kQEMHashedUserIDQueryItemName = "huid";

// The value of the last "huid" item (name compared ignoring case); nullopt
// when there is none or it has no value.
std::optional<std::string> QEMHashedUserIDFromURL(const platform::app::URL& url);

// The URL unchanged when it has no "huid" item, else the URL rebuilt without
// those items (without a query when none remain); nullopt (reported) when the
// rebuilt URL is not valid.
std::optional<platform::app::URL> QEMStripURL(const platform::app::URL& url);

// The key under which the URL's claims are searched: host and path,
// lower-cased, then "/#" and the fragment when there is one. nullopt for a
// URL without a host.
std::optional<std::string> QEMURLMapKeyForURL(const platform::app::URL& url);

// The URL's scheme, lower-cased; nullopt when it has none.
std::optional<std::string> QEMLowercasedSchemeOfURL(const platform::app::URL& url);
