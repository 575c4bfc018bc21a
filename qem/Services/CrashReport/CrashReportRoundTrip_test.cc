// A crash in a child process, then the next start processes the report,
// uploads it to a local server and transmits it as a crash metric.

#include <gtest/gtest.h>

#include <fstream>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/network/testing/LoopbackHttpServer.h"
#include "qem/Services/CrashReport/CrashReportServiceImpl.h"
#include "qem/Services/CrashReport/CrashTestSupport.h"
#include "qem/Services/CrashReport/QEMCrashAnnotations.h"
#include "qem/Services/CrashReport/VDLCrashMetricsManager.h"
#include "qem/Services/CrashReport/VDLCrashpadController.h"
#include "qem/Services/CrashReport/VDLCrashpadCrashCollectibles.h"
#include "qem/Services/CrashReport/VDLMetricExtension.h"

namespace {

// Installs a registry with the crash services as the shared one.
class CrashRegistry {
 public:
  CrashRegistry(const std::filesystem::path& database, std::optional<std::string> endpoint) {
    SRLBindingsModuleBuilder builder;
    builder.bind<VDLCrashpadService, VDLCrashpadController>();
    builder.bind<VDLCrashpadPrivateService, VDLCrashpadController>();
    builder.bind<QEMCrashReportStartUpService, CrashReportServiceImpl>();
    builder.bind<QEMCrashReportMetadataService, CrashReportServiceImpl>();
    builder.addConfiguration<VDLCrashpadController>([database, endpoint] {
      return VDLCrashProcessingConfigurationBuilder::builder()
          .setProductID("Orvanda_crashes")
          .setVersion("1.2.3")
          .setDatabaseDirectory(database)
          .setCrashProcessingBehavior(VDLCrashProcessingBehavior::writeAndUploadCrashesWithCrashServerConfiguration(
              VDLCrashServerConfiguration::enabledWithEndpoint(endpoint),
              VDLCrashProcessingScheduling::manualProcessing()))
          .build();
    });
    registry_->internalRegisterBindings({builder.build()});
    previous_ = SRLRegistry::setSharedInstance(registry_);
  }
  ~CrashRegistry() { SRLRegistry::setSharedInstance(previous_); }
  const std::shared_ptr<SRLRegistry>& registry() const { return registry_; }

 private:
  std::shared_ptr<SRLRegistry> registry_ = SRLRegistry::create();
  std::shared_ptr<SRLRegistry> previous_;
};

TEST(CrashReportRoundTripTest, CrashInChildIsUploadedAndTransmittedByTheNextStart) {
  if (sanitizerTakesCrash(CrashKind::NullWrite)) GTEST_SKIP() << "the sanitizer takes SIGSEGV";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SharedCrashDirectory directory;
  EXPECT_EXIT(
      {
        CrashRegistry registry(directory.path(), std::nullopt);
        SRLService<QEMCrashReportStartUpService>()->setUpCrashHandlers();
        SRLService<QEMCrashReportMetadataService>()->setSelectedBottomBarTab(VDLSCrashMetadata_QemTab_Calls);
        crashNow(CrashKind::NullWrite);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  ASSERT_EQ(directory.filesEndingWith(directory.path() / "pending", ".crash").size(), 1u);

  platform::network::LoopbackHttpServer server;
  server.setResponse(200, "server-report-1");
  CrashRegistry registry(directory.path(), server.url("/upload"));
  auto manager = VDLCrashMetricsManager::create();
  platform::dispatch::DispatchSemaphore transmitted;
  std::shared_ptr<const VDLCrashpadCrashCollectedMetric> metric;
  manager->setTransmissionObserver([&](const std::shared_ptr<const VDLCollectedMetric>& m, const VDLEventContextRef&) {
    metric = std::dynamic_pointer_cast<const VDLCrashpadCrashCollectedMetric>(m);
    transmitted.signal();
  });
  auto deps = CrashReportServiceDeps::fromRegistry(registry.registry());
  deps.metricsManagerInjector = [manager] { return manager; };
  auto service = std::make_shared<CrashReportServiceImpl>(std::move(deps));
  service->startProcessingAndUploading();
  ASSERT_TRUE(transmitted.wait(std::chrono::seconds(30)));

  ASSERT_TRUE(metric && metric->crashReport());
  const VDLIosCrashReport& report = *metric->crashReport();
  EXPECT_EQ(report.signal, SIGSEGV);
  EXPECT_EQ(report.annotations.at("prod"), "Orvanda_crashes");
  EXPECT_EQ(report.annotations.at("ver"), "1.2.3");
  EXPECT_EQ(report.annotations.at("plat"), "Linux");
  // The crash metadata of the crashed process: selected tab 4.
  EXPECT_NE(report.annotations.at(VDLCrashpadController::kMetricExtensionAnnotation).find(std::string("\x18\x04", 2)),
            std::string::npos);

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].requestLine, "POST /upload HTTP/1.1");
  EXPECT_NE(requests[0].body.find("name=\"prod\"\r\n\r\nOrvanda_crashes"), std::string::npos);
  EXPECT_NE(requests[0].body.find("id: " + report.reportID), std::string::npos);
  EXPECT_TRUE(directory.filesEndingWith(directory.path() / "pending", ".crash").empty());
  EXPECT_EQ(directory.filesEndingWith(directory.path() / "completed", ".crash").size(), 1u);
  QEMCrashAnnotations::clearAll();
}

TEST(CrashReportRoundTripTest, WithoutConsentOrEndpointReportsWaitOnDisk) {
  SharedCrashDirectory directory;
  std::filesystem::create_directories(directory.path() / "pending");
  std::ofstream(directory.path() / "pending" / "r1.crash") << "QEMCrashReport 1\nid: r1\nsignal: 6 SIGABRT\n";
  std::ofstream(directory.path() / "pending" / "junk.crash") << "not a report";
  CrashRegistry registry(directory.path(), std::nullopt);
  auto controller = std::dynamic_pointer_cast<VDLCrashpadController>(SRLService<VDLCrashpadPrivateService>());
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller.get(), dynamic_cast<VDLCrashpadController*>(SRLService<VDLCrashpadService>().get()));
  auto reports = YOXPromise::waitSyncWithTimeout(30, [&] { return controller->processCrashReports(); });
  ASSERT_FALSE(reports.error());
  auto* list = std::any_cast<std::vector<VDLIosCrashReport>>(&reports.result());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0).reportID, "r1");
  // Processed once: a second run finds nothing new; the unreadable file is gone.
  auto again = YOXPromise::waitSyncWithTimeout(30, [&] { return controller->processCrashReports(); });
  EXPECT_TRUE(std::any_cast<std::vector<VDLIosCrashReport>>(again.result()).empty());
  EXPECT_EQ(directory.filesEndingWith(directory.path() / "awaiting-upload", ".crash").size(), 1u);
  EXPECT_TRUE(directory.filesEndingWith(directory.path() / "pending", ".crash").empty());
}

TEST(VDLCrashpadControllerTest, MetricExtensionSizeIsChecked) {
  auto controller = std::make_shared<VDLCrashpadController>(VDLCrashProcessingConfigurationBuilder::builder().build());
  VDLMetricExtension empty;
  auto error = controller->setMetricExtension(empty);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is(kVDLCrashReportingErrorDomain, VDLCrashReportingErrorNoData));

  VDLMetricExtension large;
  auto qem = std::dynamic_pointer_cast<VDLSQemExtension>(large.getExtension(VDLSQemExtensionDescriptor()));
  qem->crashMetadata().currentGroupSizeBucket = std::string(5200, 'x');
  error = controller->setMetricExtension(large);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->is(kVDLCrashReportingErrorDomain, VDLCrashReportingErrorTooLarge));

  qem->crashMetadata().currentGroupSizeBucket = "1-5";
  EXPECT_FALSE(controller->setMetricExtension(large));
  EXPECT_EQ(QEMCrashAnnotations::value(VDLCrashpadController::kMetricExtensionAnnotation),
            std::optional<std::string>(large.serialize()));
  QEMCrashAnnotations::clearAll();
}

}  // namespace
