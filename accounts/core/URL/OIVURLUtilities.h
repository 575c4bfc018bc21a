#pragma once

// URL helpers of the shared core: secure schemes, query parameters, telephone
// URLs, and the static-map image URLs (OIVStaticMapParams.h). URLs are
// strings; an operation gives nullopt where the built string is not a valid
// URL.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a URL string came from. Strings from outside data (network, files,
// links, user text) may not name local files.
enum class OIVURLInputOrigin { Internal, Outside };

// The string as a URL when it is one: only characters a URL may hold, and
// every "%" followed by two hex digits. Relative references are valid.
std::optional<std::string> OIVURLWithString(std::string_view string);

// Forces a secure scheme: "http:" (any case) becomes "https:", a string
// without a scheme gets "https:" in front (no slashes added), "https:" stays.
// "file:" stays only for Internal input; for Outside input it gives nullopt.
std::optional<std::string> OIVFixedSchemeURLWithString(std::string_view string,
                                                       OIVURLInputOrigin origin = OIVURLInputOrigin::Outside);
// The same rule applied to a URL's absolute string.
std::optional<std::string> OIVFixScheme(std::string_view url, OIVURLInputOrigin origin = OIVURLInputOrigin::Outside);

// Whether a link found in outside data may be opened: only absolute https
// URLs with a host.
bool OIVURLMayOpenFromOutsideData(std::string_view url);

// Adds the pair name=value to the query, or replaces every parameter of that
// name in place; "name=" without a value. A fragment is dropped.
std::optional<std::string> OIVURLWithOriginalURLByAddingOrReplacingQueryParam(std::string_view url,
                                                                              std::string_view name,
                                                                              const std::optional<std::string>& value);

// The query's parameters, name -> values in order (not percent-decoded); a
// component without "=" has the value "". nullopt for an empty or missing
// query.
std::optional<std::map<std::string, std::vector<std::string>>> OIVURLGetParameterDictionary(std::string_view url);

// "tel:" / "telprompt:" and the digits and "+" of |number|.
std::optional<std::string> OIVTelUrlWithNumber(std::string_view number);
std::optional<std::string> OIVTelPromptUrlWithNumber(std::string_view number);

// Percent-encodes every character outside the URL-query allowed set.
std::string OIVURLPercentEncodeQuery(std::string_view text);
