#pragma once

// The metrics pipeline: a configuration service per metrics list, a transport
// that writes metric events, and the in-memory metrics service over both.

#include <cstdint>
#include <memory>
#include <string>

namespace google::protobuf {
class Message;
}
namespace orvanda::quillop {
class FCLUClientQuillopConfiguration;
}

class YIQBramwispLogger;
class YIQBramwispLoggerProvider;

// The metrics configuration of a metrics list, absent when none is set.
class LUQQuillopConfigurationService {
 public:
  virtual ~LUQQuillopConfigurationService() = default;
  virtual std::shared_ptr<const orvanda::quillop::FCLUClientQuillopConfiguration> configurationForSpecList(
      const std::string& specListName) = 0;
};

class LUQQuillopTransportService {
 public:
  virtual ~LUQQuillopTransportService() = default;
  virtual void sendMetric(std::shared_ptr<const google::protobuf::Message> metric) = 0;
};

// Writes metrics as events of an event logger.
class LUQQuillopBramwispTransport : public LUQQuillopTransportService {
 public:
  // The log source that the transport asks of a logger provider.
  static constexpr int32_t kLogSource = -1;

  // A null logger is reported ("|bramwispLogger| should not be nil"); the
  // transport then drops what it is given.
  explicit LUQQuillopBramwispTransport(std::shared_ptr<YIQBramwispLogger> bramwispLogger);
  // The provider's logger of log source -1.
  static std::shared_ptr<LUQQuillopBramwispTransport> withBramwispLoggerProvider(
      const std::shared_ptr<YIQBramwispLoggerProvider>& provider);

  const std::shared_ptr<YIQBramwispLogger>& bramwispLogger() const { return logger_; }
  void sendMetric(std::shared_ptr<const google::protobuf::Message> metric) override;

 private:
  std::shared_ptr<YIQBramwispLogger> logger_;
};

// Options of the in-memory metrics service, as the registry configures them.
struct LUQQuillopServiceOptions {
  // Metrics are held back, not sent, while this is false.
  bool sendingEnabled = true;
};

class LUQInMemoryQuillopService {
 public:
  // |configurationService| is optional; |transport| is required.
  LUQInMemoryQuillopService(std::shared_ptr<LUQQuillopConfigurationService> configurationService,
                            std::shared_ptr<LUQQuillopTransportService> transport, LUQQuillopServiceOptions options);

  const std::shared_ptr<LUQQuillopConfigurationService>& configurationService() const { return configurationService_; }
  const std::shared_ptr<LUQQuillopTransportService>& transport() const { return transport_; }
  const LUQQuillopServiceOptions& options() const { return options_; }

  // Absent without a configuration service.
  std::shared_ptr<const orvanda::quillop::FCLUClientQuillopConfiguration> configurationForSpecList(
      const std::string& specListName);
  void recordMetric(std::shared_ptr<const google::protobuf::Message> metric);

 private:
  std::shared_ptr<LUQQuillopConfigurationService> configurationService_;
  std::shared_ptr<LUQQuillopTransportService> transport_;
  LUQQuillopServiceOptions options_;
};
