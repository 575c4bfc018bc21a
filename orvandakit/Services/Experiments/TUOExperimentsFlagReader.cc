#include "orvandakit/Services/Experiments/TUOExperimentsFlagReader.h"

#include <google/protobuf/message_lite.h>

#include <cmath>
#include <limits>
#include <mutex>

#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVMarrowickConfigurationFlag.h"
#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"
#include "flags/Marrowick/Internal/ZAVMarrowickFlagsSnapshot.h"

namespace {

class MarrowickFlagReader;

// Hands the reader's commits to the change callback.
class ChangeForwarder : public ZAVMarrowickFlagsListener {
 public:
  void flagsDidChangeWithConfiguration(ZAVMarrowickFlags&,
                                       const std::shared_ptr<const ZAVMarrowickConfiguration>&) override {
    TUOExperimentsFlagReader::ChangeListener listener;
    {
      std::lock_guard lock(mutex);
      listener = this->listener;
    }
    if (listener) listener();
  }
  std::mutex mutex;
  TUOExperimentsFlagReader::ChangeListener listener;
};

class MarrowickFlagReader : public TUOExperimentsFlagReader {
 public:
  explicit MarrowickFlagReader(std::shared_ptr<ZAVMarrowickFlags> flags) : flags_(std::move(flags)) {
    flags_->addListener(forwarder_);
  }

  std::optional<double> numberForFlagName(const std::string& name) override {
    auto value = flags_->valueForFlagName(name);
    if (!value) return std::nullopt;
    // A stored value of any number type; NaN marks "not a number flag".
    const double number = flags_->doubleForFlagName(name, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(number)) return std::nullopt;
    return number;
  }
  std::optional<std::string> stringForFlagName(const std::string& name) override {
    return flags_->stringForFlagName(name, std::nullopt);
  }
  std::optional<std::vector<std::string>> stringArrayForFlagName(const std::string& name) override {
    if (!flags_->valueForFlagName(name)) return std::nullopt;
    return flags_->stringArrayForFlagName(name, {});
  }
  std::shared_ptr<const google::protobuf::MessageLite> messageForFlagName(
      const std::string& name, const google::protobuf::MessageLite& prototype) override {
    auto bytes = flags_->dataForFlagName(name, std::nullopt);
    if (!bytes) return nullptr;
    std::shared_ptr<google::protobuf::MessageLite> message(prototype.New());
    if (!message->ParseFromString(*bytes)) return nullptr;
    return message;
  }
  std::optional<std::string> experimentIDsString(const std::string& userID) override {
    auto snapshot = flags_->snapshot();
    if (!snapshot || !snapshot->tokens()) return std::nullopt;
    return ZAVMarrowickExperimentTokens::experimentIDsStringWithTokensArray({snapshot->tokens()}, userID);
  }
  void update() override { flags_->update(); }
  void setChangeListener(ChangeListener listener) override {
    std::lock_guard lock(forwarder_->mutex);
    forwarder_->listener = std::move(listener);
  }

 private:
  const std::shared_ptr<ZAVMarrowickFlags> flags_;
  const std::shared_ptr<ChangeForwarder> forwarder_ = std::make_shared<ChangeForwarder>();
};

}  // namespace

std::shared_ptr<TUOExperimentsFlagReader> TUOMakeMarrowickFlagReader(const std::string& packageName,
                                                                     const std::string& userID,
                                                                     std::shared_ptr<ZAVMarrowick> marrowick) {
  auto flags = ZAVMarrowickFlags::create(packageName, userID, std::move(marrowick), /*autoUpdate=*/true);
  if (!flags) return nullptr;
  return std::make_shared<MarrowickFlagReader>(std::move(flags));
}
