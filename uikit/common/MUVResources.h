#pragma once

// The feedback library's resources: its localized strings, the system-logs
// thumbnails and the editing icons, found through the kit's resources.

#include <cstdint>
#include <string>

#include "uikit/common/JEXResources.h"

// The feedback library's string ids; only the ones used here are known.
class MUVFeedbackStringsUtil {
 public:
  static constexpr int32_t kSystemLogsLogContentsLabel = 40;
  // The localized text of |stringID| from the feedback string table; the
  // empty string for an unknown id.
  static std::string localizedStringForId(int32_t stringID);
};

class MUVResources {
 public:
  static MUVResources& sharedInstance();

  JEXResources& jexResources() const { return jexResources_; }
  std::string userFeedbackLocalizedStringForId(int32_t stringID) const {
    return MUVFeedbackStringsUtil::localizedStringForId(stringID);
  }
  JEXResources::Image systemLogsThumbnailImage() const;
  JEXResources::Image systemLogsThumbnailImageDark() const;
  // An icon of the feedback bundle's catalogue.
  JEXResources::Image iconWithName(const std::string& name) const;
  JEXResources::Image doneIcon() const { return iconWithName("system_icons/done"); }
  JEXResources::Image closeIcon() const { return iconWithName("system_icons/close"); }
  JEXResources::Image highlighterIcon() const { return iconWithName("system_icons/ink_highlighter"); }
  JEXResources::Image penIcon() const { return iconWithName("system_icons/ink_pen"); }
  JEXResources::Image undoIcon() const { return iconWithName("system_icons/undo"); }
  JEXResources::Image articleIcon() const { return iconWithName("system_icons/porla_document"); }

 private:
  MUVResources();
  JEXResources& jexResources_;
};

inline constexpr char kMUVFeedbackResourcesBundle[] = "MUVFeedbackResources.bundle";
