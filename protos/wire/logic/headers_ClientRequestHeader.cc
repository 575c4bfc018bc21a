#include "protos/wire/logic/headers_ClientRequestHeader.h"

namespace orvanda::headers {

chat::frontend::ClientClientVersion MakeClientVersion(const AppVersionInfo &info) {
  chat::frontend::ClientClientVersion version;
  version.set_client_id(chat::frontend::ClientClientVersion::IOS);
  version.set_build_type(chat::frontend::ClientClientVersion::PRODUCTION);
  version.set_major_version(info.appVersion);
  version.set_device_os_version(info.osVersion);
  version.set_device_hardware(info.hardwareModel);
  return version;
}

const chat::frontend::ClientClientVersion &ClientVersionCache::get(const std::function<AppVersionInfo()> &describe) {
  std::call_once(once_, [&] { version_ = MakeClientVersion(describe ? describe() : AppVersionInfo{}); });
  return version_;
}

ClientVersionCache &ClientVersionCache::shared() {
  static ClientVersionCache *cache = new ClientVersionCache();
  return *cache;
}

std::string LanguageCodeFromLocale(std::string_view localeName) {
  const size_t end = localeName.find_first_of("_-.@");
  std::string_view language = localeName.substr(0, end);
  if (language == "C" || language == "POSIX") return {};
  return std::string(language);
}

chat::frontend::ClientRequestHeader MakeClientRequestHeader(const chat::frontend::ClientClientVersion &version,
                                                            const RequestHeaderInputs &inputs) {
  chat::frontend::ClientRequestHeader header;
  *header.mutable_client_version() = version;
  if (!inputs.languageCode.empty()) header.set_language_code(inputs.languageCode);
  auto *identifier = header.mutable_client_identifier();
  if (!inputs.participantLogId.empty()) identifier->set_participant_log_id(inputs.participantLogId);
  if (inputs.resource) identifier->set_resource(*inputs.resource);
  if (inputs.rtcClient) *header.mutable_rtc_client() = *inputs.rtcClient;
  return header;
}

}  // namespace orvanda::headers
