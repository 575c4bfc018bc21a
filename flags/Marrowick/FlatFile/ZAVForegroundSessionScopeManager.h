#pragma once

// Keeps the current foreground session id; entering the background closes
// the session (dropping every registry instance of its scope) and starts the
// next.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "flags/Marrowick/FlatFile/ZAVExperimentForegroundSessionID.h"

class ZAVSessionUpdatesSubscriber {
 public:
  virtual ~ZAVSessionUpdatesSubscriber() = default;
  // All close notices of a change are delivered before the old scope is
  // dropped. Must not start a session change itself.
  virtual void willCloseSessionWithPreviousID(const ZAVExperimentForegroundSessionIDRef& previousID,
                                              const ZAVExperimentForegroundSessionIDRef& newSessionID) = 0;
  virtual void didStartNewSessionWithID(const ZAVExperimentForegroundSessionIDRef& sessionID) = 0;
};

class ZAVForegroundSessionScopeManager {
 public:
  virtual ~ZAVForegroundSessionScopeManager() = default;
  virtual ZAVExperimentForegroundSessionIDRef foregroundSessionID() = 0;
  // Held weakly; there is no removal.
  virtual void addSubscriber(const std::shared_ptr<ZAVSessionUpdatesSubscriber>& subscriber) = 0;
};

class ZAVMutableForegroundSessionScopeManager {
 public:
  virtual ~ZAVMutableForegroundSessionScopeManager() = default;
  // Returns when the old session is closed and the new id installed.
  virtual void resetForegroundSessionID() = 0;
};

class ZAVForegroundSessionScopeManagerImpl : public ZAVForegroundSessionScopeManager,
                                             public ZAVMutableForegroundSessionScopeManager {
 public:
  // Observes the application's entering the background.
  static std::shared_ptr<ZAVForegroundSessionScopeManagerImpl> create();
  ~ZAVForegroundSessionScopeManagerImpl() override;

  ZAVExperimentForegroundSessionIDRef foregroundSessionID() override;
  void addSubscriber(const std::shared_ptr<ZAVSessionUpdatesSubscriber>& subscriber) override;
  void resetForegroundSessionID() override;
  void applicationDidEnterBackground();

  struct Impl;

 private:
  ZAVForegroundSessionScopeManagerImpl();
  std::shared_ptr<Impl> impl_;
};

SRL_API(ZAVForegroundSessionScopeManager, SRLScopeTypeApplication);
SRL_API(ZAVMutableForegroundSessionScopeManager, SRLScopeTypeApplication);

class SRLBindingsModuleBuilder;
// Binds the flag client, the reader registry and the session manager.
void ZAVAddFlatFileBindings(SRLBindingsModuleBuilder& builder);
