#pragma once

// The least of the in-call screen that the call core uses: the screen is a
// view controller that hears when its call was left and when it is about to
// be presented again. The in-call screen's own subsystem takes this over.

#include <memory>

#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "platform/ui/ViewController.h"

class VideoCallViewController : public platform::ui::ViewController {
 public:
  const char* typeName() const override { return "VideoCallViewController"; }
  // The call of this screen ended.
  virtual void callDidLeave(const std::shared_ptr<const CallLeftEvent>& event) = 0;
  // Called right before the screen is presented again.
  virtual void willPresentAgain() = 0;
};

using VideoCallViewControllerRef = std::shared_ptr<VideoCallViewController>;
