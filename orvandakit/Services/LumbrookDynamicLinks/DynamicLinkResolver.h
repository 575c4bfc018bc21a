#pragma once

// Resolves the meeting client's dynamic links to the meeting URL they stand
// for. A long link carries its target itself, in the query key "link"; a
// short one is asked of the resolver endpoint with one GET, which answers
// JSON {"link": "<target>"} ({"link": null} or no key: no target).

#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct DynamicLinkResolverSettings {
  // The dynamic-links host (universal links).
  std::string domain;
  // https, or http on the loopback host only; empty: short links and the
  // pending check are not resolved.
  std::string endpoint;
  // Sent in a request header, never logged.
  std::string apiKey;
  std::chrono::milliseconds timeout{5000};
};

inline constexpr const char* kDynamicLinksDomainSettingKey = "DynamicLinksDomain";
inline constexpr const char* kDynamicLinksResolverEndpointSettingKey = "DynamicLinksResolverEndpoint";
inline constexpr const char* kDynamicLinkAPIKeySettingKey = "DynamicLinkAPIKey";
inline constexpr const char* kDynamicLinksScheme = "zvosk-wmk";

DynamicLinkResolverSettings DynamicLinkResolverSettingsFromDefaults();

// A link the resolver recognised; |targetURL| empty when it leads nowhere.
struct ResolvedDynamicLink {
  std::optional<std::string> targetURL;
};

class DynamicLinkResolver {
 public:
  virtual ~DynamicLinkResolver() = default;
  virtual std::optional<ResolvedDynamicLink> resolveUniversalLink(const std::string& url) = 0;
  virtual std::optional<ResolvedDynamicLink> resolveCustomSchemeURL(const std::string& url) = 0;
  // The link waiting for this installation, if the endpoint has one.
  virtual std::optional<ResolvedDynamicLink> pendingLink() = 0;
};

// Whether |url| is one of the dynamic links these settings claim: an https
// link on the dynamic-links domain, or one in the dynamic-links scheme.
bool DynamicLinkIsClaimed(const std::string& url, const DynamicLinkResolverSettings& settings);

// Whether |endpoint| may be asked: https anywhere, http only on loopback.
bool DynamicLinkEndpointIsAllowed(const std::string& endpoint);

class HttpDynamicLinkResolver final : public DynamicLinkResolver {
 public:
  // Answers the body of a 200 response, or nothing.
  using Fetch = std::function<std::optional<std::string>(const std::string& url, const std::string& apiKey,
                                                         std::chrono::milliseconds timeout)>;
  explicit HttpDynamicLinkResolver(DynamicLinkResolverSettings settings);
  HttpDynamicLinkResolver(DynamicLinkResolverSettings settings, Fetch fetch)
      : settings_(std::move(settings)), fetch_(std::move(fetch)) {}

  std::optional<ResolvedDynamicLink> resolveUniversalLink(const std::string& url) override;
  std::optional<ResolvedDynamicLink> resolveCustomSchemeURL(const std::string& url) override;
  std::optional<ResolvedDynamicLink> pendingLink() override;

 private:
  std::optional<ResolvedDynamicLink> resolve(const std::string& url, const std::string& query);
  std::optional<ResolvedDynamicLink> ask(const std::string& requestURL);

  const DynamicLinkResolverSettings settings_;
  const Fetch fetch_;
};

// One GET with libcurl: no redirects followed, http(s) only, |timeout| in
// all; the API key in the "X-Api-Key" header.
std::optional<std::string> DynamicLinkCurlFetch(const std::string& url, const std::string& apiKey,
                                                std::chrono::milliseconds timeout);
