#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "flags/QEMDeviceStable.h"
#include "metrics/QEMCrashReportStartUpService.h"
#include "qem/QEMHostServices.h"

// Fakes of the services the entry and the shell reach, shared through a
// process-wide journal so tests can see the order of calls.
namespace qem_test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> calls;
  return calls;
}

struct FakeFlags {
  static inline bool crashpadMigration = false;
};

class FakeDeviceStable : public QEMDeviceStable {
 public:
  bool CrashpadMigrationFeature__enabled() const override { return FakeFlags::crashpadMigration; }
};

class FakeCrashReportStartUpService : public QEMCrashReportStartUpService {
 public:
  void setUpCrashHandlers() override { journal().push_back("setUpCrashHandlers"); }
  void startProcessingAndUploading() override { journal().push_back("startProcessingAndUploading"); }
};

class FakeApplicationService : public QEMApplicationService {
 public:
  std::shared_ptr<platform::app::Responder> nextResponder() const override { return nullptr; }
  void sendEvent(const platform::app::Event& event) override {
    journal().push_back("service.sendEvent:" + std::to_string(event.subtype));
  }
  void motionEnded(int64_t, const platform::app::Event&) override {}
};

class FakeRouter : public QEMAppRouterService {
 public:
  static inline bool takes = true;
  static inline Completion lastCompletion;
  static inline std::vector<std::string> requests;
  bool requestOpenURL(const platform::app::URL& url, Completion completion) override {
    requests.push_back(url.absoluteString);
    lastCompletion = std::move(completion);
    return takes;
  }
};

class FakeVandle : public QEMVandleService {
 public:
  void start() override { journal().push_back("vandle.start"); }
};

class FakeDebugLogging : public QEMDebugLoggingService {
 public:
  FakeDebugLogging() { journal().push_back("debugLogging.created"); }
  void removeLoggers() override {}
};

class FakeAppDelegateService : public QEMAppDelegateService {
 public:
  bool willFinishLaunchingWithOptions(platform::app::Application&, const platform::app::Dictionary&) override {
    journal().push_back("service.willFinish");
    return true;
  }
  bool openURL(platform::app::Application&, const platform::app::URL& url,
               const platform::app::Dictionary&) override {
    journal().push_back("service.openURL:" + url.absoluteString);
    return true;
  }
};

}  // namespace qem_test

SRL_IMPLEMENTATION(qem_test::FakeDeviceStable, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMDeviceStable) {
  return std::make_shared<qem_test::FakeDeviceStable>();
}
SRL_IMPLEMENTATION(qem_test::FakeCrashReportStartUpService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMCrashReportStartUpService) {
  return std::make_shared<qem_test::FakeCrashReportStartUpService>();
}
SRL_IMPLEMENTATION(qem_test::FakeApplicationService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMApplicationService) {
  return std::make_shared<qem_test::FakeApplicationService>();
}
SRL_IMPLEMENTATION(qem_test::FakeRouter, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMAppRouterService) {
  return std::make_shared<qem_test::FakeRouter>();
}
SRL_IMPLEMENTATION(qem_test::FakeVandle, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMVandleService) {
  return std::make_shared<qem_test::FakeVandle>();
}
SRL_IMPLEMENTATION(qem_test::FakeDebugLogging, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMDebugLoggingService) {
  return std::make_shared<qem_test::FakeDebugLogging>();
}
SRL_IMPLEMENTATION(qem_test::FakeAppDelegateService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMAppDelegateService) {
  return std::make_shared<qem_test::FakeAppDelegateService>();
}

namespace qem_test {

// Installs a registry with the fakes as the shared one while it lives.
// |withCrashService| chooses whether the optional crash service is bound.
class FakeHostRegistry {
 public:
  explicit FakeHostRegistry(bool withCrashService) {
    SRLBindingsModuleBuilder builder;
    builder.bind<QEMDeviceStable, FakeDeviceStable>();
    if (withCrashService) {
      builder.bind<QEMCrashReportStartUpService, FakeCrashReportStartUpService>();
    } else {
      builder.declareUnbound<QEMCrashReportStartUpService>();
    }
    builder.bind<QEMApplicationService, FakeApplicationService>();
    builder.bind<QEMAppRouterService, FakeRouter>();
    builder.bind<QEMVandleService, FakeVandle>();
    builder.bind<QEMDebugLoggingService, FakeDebugLogging>();
    builder.bind<QEMAppDelegateService, FakeAppDelegateService>();
    builder.declareUnbound<QEMCrossPlatformService>();
    registry_->internalRegisterBindings({builder.build()});
    previous_ = SRLRegistry::setSharedInstance(registry_);
    journal().clear();
    FakeRouter::requests.clear();
    FakeRouter::lastCompletion = nullptr;
    FakeRouter::takes = true;
  }
  ~FakeHostRegistry() { SRLRegistry::setSharedInstance(previous_); }

 private:
  std::shared_ptr<SRLRegistry> registry_ = SRLRegistry::create();
  std::shared_ptr<SRLRegistry> previous_;
};

}  // namespace qem_test
