#include "app/Logging/Host/CELLogsiteMetadata.h"

#include <functional>
#include <string>

#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/EUKLogObject.h"
#include "protos/client/metric_extension.pb.h"

namespace {

// The extension message as an immutable metadata value.
class LogsiteMetadataValue : public EUKLogObject {
 public:
  explicit LogsiteMetadataValue(std::shared_ptr<const orvanda::vandle::VDLMetricExtension> message)
      : message_(std::move(message)), bytes_(message_->SerializeAsString()) {}

  const std::shared_ptr<const orvanda::vandle::VDLMetricExtension>& message() const { return message_; }
  bool isEqual(const EUKLogObject& other) const override {
    auto* o = dynamic_cast<const LogsiteMetadataValue*>(&other);
    return o && o->bytes_ == bytes_;
  }
  size_t hash() const override { return std::hash<std::string>()(bytes_); }
  std::string description() const override { return message_->ShortDebugString(); }

 private:
  std::shared_ptr<const orvanda::vandle::VDLMetricExtension> message_;
  std::string bytes_;
};

}  // namespace

std::shared_ptr<const orvanda::vandle::VDLMetricExtension> CELLogsiteMetadata(const EUKLogMetadata& metadata) {
  auto value = std::dynamic_pointer_cast<LogsiteMetadataValue>(metadata.objectForKey(kCELLogsiteMetadataKey));
  return value ? value->message() : nullptr;
}

std::shared_ptr<EUKLogMetadata> CELMetadataByAddingCELMetadata(
    const EUKLogMetadata& metadata, std::shared_ptr<const orvanda::vandle::VDLMetricExtension> logsiteMetadata) {
  std::optional<EUKLogMetadataValue> value;
  if (logsiteMetadata) {
    value = EUKLogMetadataValue(
        std::static_pointer_cast<EUKLogObject>(std::make_shared<LogsiteMetadataValue>(std::move(logsiteMetadata))));
  }
  return metadata.messageWithKey(kCELLogsiteMetadataKey, std::move(value));
}

std::shared_ptr<EUKLogMetadata> CELMetadataWithCELMetadata(
    std::shared_ptr<const orvanda::vandle::VDLMetricExtension> logsiteMetadata) {
  return CELMetadataByAddingCELMetadata(EUKLogMetadata(), std::move(logsiteMetadata));
}
