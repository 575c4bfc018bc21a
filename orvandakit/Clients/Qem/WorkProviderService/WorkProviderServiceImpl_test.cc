#include "orvandakit/Clients/Qem/WorkProviderService/WorkProviderServiceImpl.h"

#include <gtest/gtest.h>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsServiceImpl.h"
#include "platform/dispatch/MainRunLoop.h"

namespace work_provider_test {

class FakeUploadManager : public work_provider_deps::TUOBackgroundLogUploadManager {
 public:
  std::optional<Promise<Void>> startUploads() override {
    ++starts;
    return uploads;
  }
  void cancelUploads() override { ++cancels; }

  std::optional<Promise<Void>> uploads;
  int starts = 0;
  int cancels = 0;
};

class BoundDeviceExperiments : public TUODeviceExperimentsServiceImpl {
 public:
  BoundDeviceExperiments()
      : TUODeviceExperimentsServiceImpl(std::make_shared<orvandakit_settings_deps::TUOFixedAppConfiguration>(2, 2),
                                        nullptr, nullptr) {}
};

}  // namespace work_provider_test

SRL_IMPLEMENTATION(work_provider_test::FakeUploadManager, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   work_provider_deps::TUOBackgroundLogUploadManager) {
  return std::make_shared<work_provider_test::FakeUploadManager>();
}
SRL_IMPLEMENTATION(work_provider_test::BoundDeviceExperiments, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   TUODeviceExperimentsService) {
  return std::make_shared<work_provider_test::BoundDeviceExperiments>();
}

namespace {

using platform::dispatch::MainRunLoop;
using work_provider_test::FakeUploadManager;

class WorkProviderServiceTest : public testing::Test {
 protected:
  WorkProviderServiceTest() { experiments->set_isBackgroundLogUploadEnabled(true); }

  std::shared_ptr<QEMBackgroundFetchWork> onlyWork() {
    auto works = service->provideBackgroundFetchWork();
    EXPECT_EQ(works.size(), 1u);
    return works.empty() ? nullptr : works.front();
  }
  // Runs |work| as the host does and lets the main queue settle it.
  std::shared_ptr<QEMWorkOperation> run(const std::shared_ptr<QEMBackgroundFetchWork>& work) {
    auto operation = QEMWorkOperation::initWithWork(work);
    operation->start();
    MainRunLoop::runUntilIdle();
    return operation;
  }

  std::shared_ptr<FakeUploadManager> uploads = std::make_shared<FakeUploadManager>();
  std::shared_ptr<TUODeviceExperimentsServiceImpl> experiments = std::make_shared<TUODeviceExperimentsServiceImpl>(
      std::make_shared<orvandakit_settings_deps::TUOFixedAppConfiguration>(2, 2), nullptr, nullptr);
  std::shared_ptr<WorkProviderServiceImpl> service = std::make_shared<WorkProviderServiceImpl>(uploads, experiments);
};

TEST_F(WorkProviderServiceTest, TheDeviceExperimentGatesTheWorkAtEveryFetch) {
  experiments->set_isBackgroundLogUploadEnabled(false);
  EXPECT_TRUE(service->provideBackgroundFetchWork().empty());

  experiments->set_isBackgroundLogUploadEnabled(true);
  auto work = onlyWork();
  ASSERT_TRUE(work);
  EXPECT_EQ(work->info(), 2);
  EXPECT_EQ(work->identifier(), "com.zintra.qem.Vosk.BackgroundFetch");
  EXPECT_EQ(uploads->starts, 0);
}

TEST_F(WorkProviderServiceTest, TheUploadOutcomeIsTheWorksResult) {
  struct Case {
    const char* name;
    std::optional<Promise<Void>> uploads;
    uint32_t result;
  };
  const Case cases[] = {
      {"nothing to upload", std::nullopt, QEMBackgroundFetchResultNoData},
      {"uploaded", Promise<Void>::resolved(), QEMBackgroundFetchResultNewData},
      {"upload failed", Promise<Void>::withError(Error("test", 5)), QEMBackgroundFetchResultFailed},
  };
  for (const auto& c : cases) {
    uploads->uploads = c.uploads;
    auto work = onlyWork();
    ASSERT_TRUE(work);
    auto operation = run(work);
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return operation->isFinished(); })) << c.name;
    EXPECT_EQ(work->fetchResult(), c.result) << c.name;
  }
  EXPECT_EQ(uploads->starts, 3);
}

TEST_F(WorkProviderServiceTest, PendingUploadsFinishTheWorkWhenTheySettleAndCancelWithIt) {
  Promise<Void> pending;
  uploads->uploads = pending;
  auto work = onlyWork();
  auto operation = run(work);
  EXPECT_FALSE(operation->isFinished());

  operation->cancel();
  EXPECT_EQ(uploads->cancels, 1);
  pending.resolve();
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return operation->isFinished(); }));
  EXPECT_EQ(work->fetchResult(), uint32_t(QEMBackgroundFetchResultNewData));
}

TEST_F(WorkProviderServiceTest, AWorkWhoseServiceIsGoneCompletesWithNoNewData) {
  auto work = onlyWork();
  service.reset();
  auto operation = run(work);
  EXPECT_TRUE(operation->isFinished());
  EXPECT_EQ(work->fetchResult(), uint32_t(QEMBackgroundFetchResultNoData));
  EXPECT_EQ(uploads->starts, 0);
}

TEST(WorkProviderServiceBindingTest, IsOneOfTheBackgroundWorkProvidersKeptByTheRegistry) {
  SRLBindingsModuleBuilder builder;
  TUOAddWorkProviderServiceBindings(builder);
  builder.bind<work_provider_deps::TUOBackgroundLogUploadManager, work_provider_test::FakeUploadManager>();
  builder.bind<TUODeviceExperimentsService, work_provider_test::BoundDeviceExperiments>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});

  auto providers = registry->internalMultiBoundService(&SRLAPIRecord<QEMBackgroundWorkProviderService>, {});
  ASSERT_EQ(providers.size(), 1u);
  EXPECT_TRUE(dynamic_cast<WorkProviderServiceImpl*>(static_cast<QEMBackgroundWorkProviderService*>(providers[0].get())));
  EXPECT_EQ(registry->internalMultiBoundService(&SRLAPIRecord<QEMBackgroundWorkProviderService>, {}), providers);
}

}  // namespace
