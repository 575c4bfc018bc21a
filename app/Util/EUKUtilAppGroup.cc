#include "app/Util/EUKUtilAppGroup.h"

#include "platform/storage/DataRoot.h"

namespace euk_util {

std::optional<std::filesystem::path> sharedAppGroupContainer() {
  return platform::storage::appGroupContainer(kSharedAppGroupName);
}

platform::storage::UserDefaults::Ptr commonDefaults() { return platform::storage::UserDefaults::suite(kSharedAppGroupName); }

}  // namespace euk_util
