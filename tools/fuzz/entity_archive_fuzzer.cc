// Archived navigation entities (keyed JSON archives of the registered entity
// classes): what unarchives is archived and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "accounts/core/Navigation/OIVAbstractEntity.h"
#include "accounts/core/Navigation/OIVEntities.h"
#include "app/Logging/EUKLogMultiplexer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EUKLogMultiplexer::sharedInstance()->stopForwardingMessagesToZEBLogger();
  EUKLogMultiplexer::sharedInstance()->setCaptureCallStack(false);
  // Making one registers the entity classes.
  OIVObjectList();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto entity = OIVAbstractEntity::unarchive(std::string(reinterpret_cast<const char*>(data), size));
  if (!entity) return 0;
  auto again = OIVAbstractEntity::unarchive(entity->archive());
  if (!again || !again->isEqual(*entity)) std::abort();
  return 0;
}
