// The typed answers of the meeting experiments service, generated from the
// flag table.

#include "orvandakit/Services/Experiments/RawMarrowickExperimentsServiceImpl.h"
#include "orvandakit/Services/Experiments/dorvel_config.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/saver_mode_config.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/webrtc_client_video/codec_selector/video_codec_preferences.pb.h"
#include "protos/wire/webrtc_client_video/receive_stream_adapter/receive_stream_adapter_config.pb.h"

using Service = RawMarrowickExperimentsServiceImpl;

#define TUO_EXP_BOOL(property, flagName) \
  bool Service::property() const { return number(flagName).value_or(0.0) != 0.0; }
#define TUO_EXP_GATED_BOOL(property, flagName, gate) \
  bool Service::property() const { return gate() && number(flagName).value_or(0.0) != 0.0; }
#define TUO_EXP_FIXED(type, property, fixedValue) \
  type Service::property() const { return fixedValue; }
#define TUO_EXP_INT64(property, flagName, defaultValue) \
  int64_t Service::property() const { return static_cast<int64_t>(number(flagName).value_or(defaultValue)); }
#define TUO_EXP_INT32(property, flagName, defaultValue) \
  int32_t Service::property() const { return static_cast<int32_t>(number(flagName).value_or(defaultValue)); }
#define TUO_EXP_STRING(property, flagName, defaultValue) \
  std::string Service::property() const { return string(flagName).value_or(defaultValue); }
#define TUO_EXP_LINK(property, flagName) \
  std::string Service::property() const { return string(flagName).value_or(links_.property); }
#define TUO_EXP_STRING_LIST(property, flagName)                                   \
  std::vector<std::string> Service::property() const {                            \
    if (!allFlags_) return {};                                                     \
    return allFlags_->stringArrayForFlagName(flagName).value_or(std::vector<std::string>{}); \
  }
#define TUO_EXP_MESSAGE(property, flagName, MessageType)                                            \
  std::shared_ptr<const experiments_deps::MessageType> Service::property() const {                  \
    using Message = experiments_deps::MessageType;                                                  \
    if (allFlags_) {                                                                                \
      if (auto message = allFlags_->messageForFlagName(flagName, Message::default_instance())) {    \
        return std::static_pointer_cast<const Message>(message);                                    \
      }                                                                                             \
    }                                                                                               \
    return std::make_shared<const Message>();                                                       \
  }
#include "orvandakit/Services/Experiments/TUOExperimentsFlagTable.inc"

double Service::participantEjectionDelay() const {
  return static_cast<double>(static_cast<float>(number("116").value_or(1.0)));
}

double Service::videoPauseDetectionTime() const {
  return static_cast<double>(static_cast<int64_t>(number("45371891").value_or(2000))) / 1000.0;
}

double Service::maxRingTimeout() const {
  return static_cast<double>(static_cast<int64_t>(number("45366595").value_or(30)));
}

bool Service::isBackendSelectorEnabled() const {
  const auto& type = options_.clientType;
  if (type.isDevBuild() || std::holds_alternative<ExperimentsClientType::Demo>(type.value) ||
      std::holds_alternative<ExperimentsClientType::QemShell>(type.value)) {
    return true;
  }
  return number("27").value_or(0.0) != 0.0;
}

bool Service::isImpressionLoggingEnabled() const {
  const auto& type = options_.clientType;
  return !(type.isDevBuild() || std::holds_alternative<ExperimentsClientType::Demo>(type.value) ||
           std::holds_alternative<ExperimentsClientType::QemShell>(type.value));
}

std::string Service::upgradeURL() const {
  const auto& value = options_.clientType.value;
  if (std::holds_alternative<ExperimentsClientType::Jux>(value)) {
    return string("45366056").value_or(links_.siblingCallingAppStoreURL);
  }
  if (std::holds_alternative<ExperimentsClientType::Quiro>(value) ||
      std::holds_alternative<ExperimentsClientType::QemShell>(value)) {
    return string("36").value_or(links_.mailAppStoreURL);
  }
  return string("37").value_or(links_.meetingAppStoreURL);
}

bool Service::isMediaPipeVideoProcessingEnabled() const { return isVantrelEnabled(); }

std::string Service::vanTrelBaseURL() const {
  if (!isVantrelEnabled()) return "";
  return string("101").value_or("");
}

std::vector<std::string> Service::vanTrelAllowList() const {
  std::vector<std::string> list;
  for (auto&& part : {immersiveBackgroundEffectsAllowList(), videoBackgroundEffectsAllowList(),
                      backgroundReplaceEffectsAllowList(), filterEffectsAllowList(), arEffectsAllowList()}) {
    list.insert(list.end(), part.begin(), part.end());
  }
  if (auto company = companyBackgroundsEffectID(); !company.empty()) list.push_back(std::move(company));
  return list;
}

bool Service::isLegacyFlag109Enabled() const { return number("109").value_or(0.0) != 0.0; }
