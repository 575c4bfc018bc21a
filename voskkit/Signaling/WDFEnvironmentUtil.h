#pragma once

// Where each back end of an environment lives: the meetings, large-audience
// and support-data gRPC addresses ("host:port") and the meetings REST base
// URL. An endpoint set for a back end (settings, command line) replaces the
// table's address for every environment, so every client follows it.
// Threading: any; the endpoint overrides are guarded.

#include <cstdint>
#include <optional>
#include <string>

enum class WDFBackEnd { kMeetings, kLAS, kRTCSupport };

class WDFEnvironmentUtil {
 public:
  static constexpr int kDefaultPort = 443;

  static std::string tolvanesLoksetBaseURLForEnvironment(uint64_t environment);
  // The media REST base URL a call uses: the override when one is set, else
  // the table's URL for |environment|.
  static std::string loksetBaseURLForEnvironment(uint64_t environment);
  // Replaces the table's media REST base URL for every environment; empty
  // clears it. Only "https://host[:port]/path/" or, for this machine
  // (isLoopbackAddress), "http://host:port/path/" is taken: false otherwise,
  // and the earlier override stays.
  static bool setLoksetBaseURLOverride(const std::string& url);
  static std::optional<std::string> loksetBaseURLOverride();
  static bool isValidLoksetBaseURL(const std::string& url);
  // Host names only, from the table.
  static std::string meetingsGRPCHostForEnvironment(uint64_t environment);
  static std::string lasGRPCHostForEnvironment(uint64_t environment);
  static std::string rtcSupportGRPCHostForEnvironment(uint64_t environment);

  // "host:port" for the back end: the override when one is set, else the
  // table's host and port 443.
  static std::string addressForBackEnd(WDFBackEnd backEnd, uint64_t environment);
  // "host:port"; empty clears it. An address isValidEndpointAddress refuses
  // is not taken: false, and the earlier override stays.
  static bool setEndpointOverride(WDFBackEnd backEnd, const std::string& address);
  static std::optional<std::string> endpointOverride(WDFBackEnd backEnd);

  // "%s:%d".
  static std::string channelWithHost(const std::string& host, int port);
  // Whether |address| is "host:port" or "[v6-address]:port": a port of
  // 1-65535 in plain digits and a host of at most 253 letters, digits, '.',
  // '-' or '_' (no scheme, path, user or spaces).
  static bool isValidEndpointAddress(const std::string& address);
  // Whether |address| ("host:port") names this machine: 127.0.0.0/8,
  // "localhost" or [::1]. Only those may be reached without TLS.
  static bool isLoopbackAddress(const std::string& address);
};
