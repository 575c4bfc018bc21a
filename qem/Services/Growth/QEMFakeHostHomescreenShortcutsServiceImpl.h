#pragma once

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"

// This product has no home-screen quick actions: every action counts as
// handled.
class QEMFakeHostHomescreenShortcutsServiceImpl : public QEMHostHomescreenShortcutsService {
 public:
  void refreshShortcuts() override {}
  void performActionForShortcutItem(const platform::app::ShortcutItem&,
                                    std::function<void(bool)> completionHandler) override {
    if (completionHandler) completionHandler(true);
  }
};

SRL_IMPLEMENTATION(QEMFakeHostHomescreenShortcutsServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMHostHomescreenShortcutsService) {
  return std::make_shared<QEMFakeHostHomescreenShortcutsServiceImpl>();
}
