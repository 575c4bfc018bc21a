#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One item of a URL query: "name=value", or "name" alone (no value).
struct QEMURLQueryItem {
  std::string name;
  std::optional<std::string> value;

  bool operator==(const QEMURLQueryItem&) const = default;
};

// The parts of a URL reference (RFC 3986), kept in their percent-encoded
// form and decoded on request. Parsing is strict: characters a URL may not
// hold (spaces, controls, non-ASCII, quotes, angle brackets...) and broken
// percent escapes make the text invalid.
class QEMURLComponents {
 public:
  QEMURLComponents() = default;

  // nullopt when |text| is not a valid URL reference.
  static std::optional<QEMURLComponents> parse(std::string_view text);

  const std::optional<std::string>& scheme() const { return scheme_; }
  // The host as written (brackets kept for IPv6); nullopt without an
  // authority.
  const std::optional<std::string>& host() const { return host_; }
  const std::optional<std::string>& port() const { return port_; }

  const std::string& percentEncodedPath() const { return path_; }
  // Takes |path| as it is; it must already be percent-encoded.
  void setPercentEncodedPath(std::string path) { path_ = std::move(path); }
  // The decoded path.
  std::string path() const;
  // The decoded path with one trailing "/" removed unless the path is "/"
  // (the form a URL object reports).
  std::string pathWithoutTrailingSlash() const;

  const std::optional<std::string>& percentEncodedQuery() const { return query_; }
  const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }
  std::optional<std::string> fragment() const;

  // Items of the query, decoded, in order; nullopt when there is no query.
  std::optional<std::vector<QEMURLQueryItem>> queryItems() const;
  // Replaces the query; names and values are percent-encoded so that "&",
  // "=", "+" and "#" inside them survive. nullopt removes the query.
  void setQueryItems(const std::optional<std::vector<QEMURLQueryItem>>& items);
  // Takes |query| as it is; it must already be percent-encoded.
  void setPercentEncodedQuery(std::optional<std::string> query) { query_ = std::move(query); }

  // The URL text rebuilt from the parts.
  std::string string() const;

 private:
  std::optional<std::string> scheme_;
  std::optional<std::string> userInfo_;
  std::optional<std::string> host_;
  std::optional<std::string> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// Percent-decodes |text|; nullopt for a broken escape.
std::optional<std::string> QEMPercentDecode(std::string_view text);
// Percent-encodes everything but unreserved characters and the sub-delimiters
// of a query that carry no meaning inside one item.
std::string QEMPercentEncodeQueryComponent(std::string_view text);

// The query text made from |items| (names and values percent-encoded).
std::string QEMQueryStringFromItems(const std::vector<QEMURLQueryItem>& items);
// The items of a percent-encoded query text, decoded; nullopt when the text
// holds characters a query may not hold or broken escapes.
std::optional<std::vector<QEMURLQueryItem>> QEMQueryItemsFromString(std::string_view query);

// The leading integer of |text| as a string's integer value reads it:
// leading whitespace, an optional sign, digits; 0 when there are none.
// Clamped to the 64-bit range.
int64_t QEMLeadingIntegerValue(std::string_view text);

// ASCII case-insensitive equality and lower-casing.
bool QEMEqualsIgnoringCase(std::string_view a, std::string_view b);
std::string QEMLowercased(std::string_view text);
