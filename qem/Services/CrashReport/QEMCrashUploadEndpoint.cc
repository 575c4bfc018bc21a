#include "qem/Services/CrashReport/QEMCrashUploadEndpoint.h"

#include "platform/storage/UserDefaults.h"

std::optional<std::string> QEMCrashUploadEndpointSetting() {
  auto defaults = platform::storage::UserDefaults::standard();
  if (!defaults) return std::nullopt;
  auto endpoint = defaults->stringForKey(kQEMCrashUploadEndpointKey);
  if (!endpoint || !(endpoint->starts_with("http://") || endpoint->starts_with("https://"))) return std::nullopt;
  return endpoint;
}
