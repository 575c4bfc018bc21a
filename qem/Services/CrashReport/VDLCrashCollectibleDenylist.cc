#include "qem/Services/CrashReport/VDLCrashCollectibleDenylist.h"

#include "metrics/VDLCoreManager.h"

bool VDLCrashpadCrashContinuousCollectibleIsDenylisted() {
  return VDLCoreManager::sharedInstance().isDenylisted(kVDLCrashpadCrashContinuousCollectibleClassName);
}
