#pragma once

// Covers the window with a still picture of what it shows while one screen
// is exchanged for another. Application scope. Main thread.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"

class SRLRegistry;

class ViewTransitionService {
 public:
  virtual ~ViewTransitionService() = default;
  // Covers the application window with a snapshot of it; a tap on the
  // snapshot, or 5 seconds, remove it again.
  virtual void showTransitionView() = 0;
  // Removes the snapshot; does nothing when none is shown.
  virtual void dismissTransitionView() = 0;
};

SRL_API(ViewTransitionService, SRLScopeTypeApplication);

// The application's view-transition service; stops the process when none is
// bound.
std::shared_ptr<ViewTransitionService> SRLRegistryResolveViewTransitionService(SRLRegistry& registry);
