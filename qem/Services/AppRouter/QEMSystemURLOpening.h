#pragma once

#include <functional>
#include <memory>

#include "platform/app/Application.h"

// The system's answers about URLs other programs handle: whether one is
// installed for a URL, and opening a URL outside the app.
class QEMSystemURLOpening {
 public:
  virtual ~QEMSystemURLOpening() = default;
  virtual bool canOpenURL(const platform::app::URL& url) = 0;
  // |completion| runs on the main queue with whether the URL was opened.
  virtual void openURL(const platform::app::URL& url, const platform::app::Dictionary& options,
                       std::function<void(bool)> completion) = 0;

  // Through the running application; on the headless platform no other
  // program is installed, so nothing can be opened.
  static std::shared_ptr<QEMSystemURLOpening> platformOpener();
};
