#include "uikit/common/MUVResources.h"

#include <mutex>

std::string MUVFeedbackStringsUtil::localizedStringForId(int32_t stringID) {
  switch (stringID) {
    case kSystemLogsLogContentsLabel:
      return JEXResources::sharedInstance().stringForKey("SystemLogs_LogContentsLabel", kMUVFeedbackResourcesBundle);
    default:
      return {};
  }
}

MUVResources::MUVResources() : jexResources_(JEXResources::sharedInstance()) {}

MUVResources& MUVResources::sharedInstance() {
  static std::mutex mutex;
  static MUVResources* instance = nullptr;
  std::lock_guard lock(mutex);
  if (!instance) instance = new MUVResources();
  return *instance;
}

JEXResources::Image MUVResources::systemLogsThumbnailImage() const {
  return jexResources_.imageWithResourceName("systemLogsThumbnail", std::string(kMUVFeedbackResourcesBundle));
}

JEXResources::Image MUVResources::systemLogsThumbnailImageDark() const {
  return jexResources_.imageWithResourceName("systemLogsThumbnailDark", std::string(kMUVFeedbackResourcesBundle));
}

JEXResources::Image MUVResources::iconWithName(const std::string& name) const {
  return jexResources_.imageFromAssetCatalogWithResourceName(name, std::string(kMUVFeedbackResourcesBundle));
}
