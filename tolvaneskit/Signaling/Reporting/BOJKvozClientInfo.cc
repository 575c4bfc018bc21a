#include "tolvaneskit/Signaling/Reporting/BOJKvozClientInfo.h"

#include <filesystem>
#include <system_error>

#include "app/Logging/EUKLog.h"
#include "protos/wire/chat/frontend/client_headers.pb.h"

BOJKvozClientInfo BOJMakeKvozClientInfo(const BOJKvozClientInfoSource& source) {
  auto version = std::make_shared<chat::frontend::ClientClientVersion>();
  version->set_device_hardware(source.deviceModel);
  version->set_device_os_version(source.systemVersion);
  version->set_major_version(source.longVersion);
  version->set_version(source.numericVersion);
  version->set_client_id(chat::frontend::ClientClientVersion::IOS);
  version->set_build_type(chat::frontend::ClientClientVersion::PRODUCTION);

  auto identifier = std::make_shared<chat::frontend::ClientClientIdentifier>();
  identifier->set_resource(source.clientResource.value_or(""));
  identifier->set_client_id(source.uniqueDeviceID);
  identifier->set_participant_log_id(source.participantLogID.value_or(""));
  EUK_LOG_INFO("Using client resource: %@ for call", source.clientResource);

  return {std::move(version), std::move(identifier), source.locale, source.rtcClient};
}

std::optional<std::string> BOJCreateStatsPath(const std::optional<std::string>& cachesDirectory) {
  if (!cachesDirectory || cachesDirectory->empty()) return std::nullopt;
  const std::filesystem::path path = std::filesystem::path(*cachesDirectory) / "StennicStats";
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error || !std::filesystem::is_directory(path, error)) return std::nullopt;
  return path.string();
}
