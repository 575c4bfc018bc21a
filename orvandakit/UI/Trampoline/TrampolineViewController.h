#pragma once

// The screen that asks the user to install the new edition of the app and
// then uninstall this one, in two variants: one the user may skip ("Maybe
// later") and one that cannot be skipped (a footer instead). The home screen
// obtains it for its account ("TrampolineViewController_API") and becomes
// its delegate. Main thread only.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"

class TrampolineViewController;

class TrampolineViewControllerDelegate {
 public:
  virtual ~TrampolineViewControllerDelegate() = default;
  virtual void trampolineViewControllerWillDisappear(TrampolineViewController& controller) = 0;
};

class TrampolineViewController {
 public:
  virtual ~TrampolineViewController() = default;
  // Held weakly.
  virtual std::shared_ptr<TrampolineViewControllerDelegate> delegate() const = 0;
  virtual void setDelegate(std::weak_ptr<TrampolineViewControllerDelegate> delegate) = 0;
};

SRL_API(TrampolineViewController, SRLScopeTypeAccount);
