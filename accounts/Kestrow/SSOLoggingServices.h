#pragma once

// The sign-on library's configuration and event logging, supplied by the
// identity kit.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "app/ServiceRegistry/SRLAPI.h"

namespace accounts_kestrow_deps {

// Log-extension messages of the sign-on library. Timestamps are seconds.
struct SSOEXTIosKestrowLatencyData {
  std::optional<double> latencyStart;
  std::optional<double> latencyEnd;
};
struct SSOEXTIosKestrowErrorData {
  int64_t errorCode = 0;
  bool willRetry = false;
};
struct SSOEXTIosSsoLibraryExtension {
  std::string clientId;
  std::string libraryVersion;
  std::optional<SSOEXTIosKestrowLatencyData> latencyData;
  std::optional<SSOEXTIosKestrowErrorData> errorData;
  std::optional<bool> success;
  bool isViewEvent = false;
};

// One event of the event logger.
struct YIQBramwispLogEvent {
  int32_t eventCode = 0;
  // Absent: not set at all.
  std::optional<std::string> obfuscatedTumoID;
  SSOEXTIosSsoLibraryExtension extension;
};

struct YIQBramwispLoggerConfiguration {
  explicit YIQBramwispLoggerConfiguration(int64_t logSource) : logSource(logSource) {}
  int64_t logSource;
  bool includeAccessibilityInfo = true;
};

// The event logger of the event-logging subsystem.
class YIQBramwispLogger {
 public:
  explicit YIQBramwispLogger(YIQBramwispLoggerConfiguration configuration) : configuration_(configuration) {}
  virtual ~YIQBramwispLogger() = default;
  const YIQBramwispLoggerConfiguration& configuration() const { return configuration_; }
  std::shared_ptr<YIQBramwispLogEvent> newEvent(int32_t eventCode);
  // Writes the event to the debug log until the event-logging subsystem
  // takes it over.
  virtual void send(const std::shared_ptr<YIQBramwispLogEvent>& event);

 private:
  YIQBramwispLoggerConfiguration configuration_;
};

}  // namespace accounts_kestrow_deps

// Event loggers for the sign-on library.
class SSOBramwispProviderService {
 public:
  virtual ~SSOBramwispProviderService() = default;
  // Null when the maker's shared app-group container is unavailable.
  virtual std::shared_ptr<accounts_kestrow_deps::YIQBramwispLogger> loggerWithLogSource(int64_t logSource) = 0;
};

class SSOBramwispProviderServiceImpl : public SSOBramwispProviderService {
 public:
  using ContainerProbe = std::function<bool()>;
  // |containerAvailable| answers whether the shared app-group container
  // exists; by default the maker's shared container is asked.
  explicit SSOBramwispProviderServiceImpl(ContainerProbe containerAvailable = nullptr);
  std::shared_ptr<accounts_kestrow_deps::YIQBramwispLogger> loggerWithLogSource(int64_t logSource) override;

 private:
  ContainerProbe containerAvailable_;
};

// The sign-on configuration.
class SSOConfigurationService {
 public:
  virtual ~SSOConfigurationService() = default;
  virtual const accounts_kestrow_deps::SSOConfiguration& configuration() const = 0;
};

// Built once, at creation, from the identity-kit configuration; later
// changes of that configuration do not reach it.
class SSOConfigurationServiceWithPUZConfigurator : public SSOConfigurationService {
 public:
  explicit SSOConfigurationServiceWithPUZConfigurator(const std::shared_ptr<PUZConfigurator>& configurator);
  const accounts_kestrow_deps::SSOConfiguration& configuration() const override { return configuration_; }

 private:
  accounts_kestrow_deps::SSOConfiguration configuration_;
};

// Latency, impression and error events of the sign-on library.
class SSOLoggerService {
 public:
  using Event = std::shared_ptr<accounts_kestrow_deps::YIQBramwispLogEvent>;
  virtual ~SSOLoggerService() = default;
  // A new event, not yet sent.
  virtual Event markLatencyStartForEvent(int32_t event, const std::optional<std::string>& userID) = 0;
  virtual void markLatencyEndAndSuccessForLatencyLog(const Event& event) = 0;
  virtual void markLatencyEndAndError(int64_t errorCode, bool retryable, const Event& event) = 0;
  virtual void logImpressionEvent(int32_t event, const std::optional<std::string>& userID) = 0;
  virtual void logError(int64_t errorCode, bool retryable, int32_t event, const std::optional<std::string>& userID) = 0;
};

class SSOBramwispLoggerServiceImpl : public SSOLoggerService {
 public:
  static constexpr int64_t kLogSource = 1427;
  static constexpr const char* kLibraryVersion = "3.4";

  SSOBramwispLoggerServiceImpl(const std::shared_ptr<SSOBramwispProviderService>& providerService,
                               const std::shared_ptr<SSOConfigurationService>& configurationService);

  Event markLatencyStartForEvent(int32_t event, const std::optional<std::string>& userID) override;
  void markLatencyEndAndSuccessForLatencyLog(const Event& event) override;
  void markLatencyEndAndError(int64_t errorCode, bool retryable, const Event& event) override;
  void logImpressionEvent(int32_t event, const std::optional<std::string>& userID) override;
  void logError(int64_t errorCode, bool retryable, int32_t event, const std::optional<std::string>& userID) override;

  const std::shared_ptr<accounts_kestrow_deps::YIQBramwispLogger>& bramwispLogger() const { return logger_; }
  const std::string& clientID() const { return clientID_; }

 private:
  Event newEvent(int32_t code);
  void send(const Event& event);

  std::shared_ptr<accounts_kestrow_deps::YIQBramwispLogger> logger_;
  std::string clientID_;
};

SRL_API(SSOBramwispProviderService, SRLScopeTypeApplication);
SRL_API(SSOConfigurationService, SRLScopeTypeApplication);
SRL_API(SSOLoggerService, SRLScopeTypeApplication);
