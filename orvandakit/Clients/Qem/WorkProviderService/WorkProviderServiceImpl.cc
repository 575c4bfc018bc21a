#include "orvandakit/Clients/Qem/WorkProviderService/WorkProviderServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Common/Dispatcher/Dispatcher.h"
#include "platform/dispatch/DispatchQueue.h"

using work_provider_deps::TUOBackgroundLogUploadManager;

namespace {

void completeWithNoNewData(const std::shared_ptr<QEMBackgroundFetchWorkContext>& context) {
  EUK_LOG_INFO("Marking background fetch work as completed with no new data.");
  context->completeWithBackgroundFetchResult(QEMBackgroundFetchResultNoData);
}

}  // namespace

WorkProviderServiceImpl::WorkProviderServiceImpl(std::shared_ptr<TUOBackgroundLogUploadManager> backgroundLogUploadManager,
                                                 std::shared_ptr<TUODeviceExperimentsService> deviceExperiments)
    : backgroundLogUploadManager_(std::move(backgroundLogUploadManager)),
      deviceExperiments_(std::move(deviceExperiments)) {}

std::vector<std::shared_ptr<QEMBackgroundFetchWork>> WorkProviderServiceImpl::provideBackgroundFetchWork() {
  if (!deviceExperiments_->isBackgroundLogUploadEnabled()) return {};
  std::weak_ptr<WorkProviderServiceImpl> weakSelf = weak_from_this();
  return {QEMBackgroundFetchWork::initWithInfo(
      kWorkProviderBackgroundFetchInfo, kWorkProviderBackgroundFetchIdentifier,
      [weakSelf](const std::shared_ptr<QEMBackgroundFetchWorkContext>& context) {
        performBackgroundLogUpload(weakSelf, context);
      })};
}

void WorkProviderServiceImpl::performBackgroundLogUpload(const std::weak_ptr<WorkProviderServiceImpl>& weakSelf,
                                                         const std::shared_ptr<QEMBackgroundFetchWorkContext>& context) {
  auto self = weakSelf.lock();
  if (!self) {
    completeWithNoNewData(context);
    return;
  }
  context->setCancellationBlock([manager = self->backgroundLogUploadManager_] { manager->cancelUploads(); });
  self.reset();
  Dispatcher::executeOnMain([weakSelf, context] {
    auto self = weakSelf.lock();
    if (!self) {
      completeWithNoNewData(context);
      return;
    }
    self->startUploads(context);
  });
}

void WorkProviderServiceImpl::startUploads(const std::shared_ptr<QEMBackgroundFetchWorkContext>& context) {
  auto uploads = backgroundLogUploadManager_->startUploads();
  if (!uploads) {
    completeWithNoNewData(context);
    return;
  }
  // Both outcomes hang off the upload promise itself, so each runs in the
  // promise's own turn on the main queue.
  const auto queue = platform::dispatch::DispatchQueue::main();
  uploads->then(queue, [context] {
    EUK_LOG_INFO("Marking background fetch work as successfully completed with new data.");
    context->completeWithBackgroundFetchResult(QEMBackgroundFetchResultNewData);
  });
  uploads->catchError(queue, [context](const Error&) {
    EUK_LOG_INFO("Marking background fetch work as failed.");
    context->completeWithBackgroundFetchResult(QEMBackgroundFetchResultFailed);
  });
}

std::shared_ptr<WorkProviderServiceImpl> WorkProviderServiceImplMake(SRLRegistry& registry) {
  auto manager = std::static_pointer_cast<TUOBackgroundLogUploadManager>(
      registry.internalService(&SRLAPIRecord<TUOBackgroundLogUploadManager>, {}));
  auto experiments = std::static_pointer_cast<TUODeviceExperimentsService>(
      registry.internalService(&SRLAPIRecord<TUODeviceExperimentsService>, {}));
  if (!manager || !experiments) return nullptr;
  return std::make_shared<WorkProviderServiceImpl>(std::move(manager), std::move(experiments));
}

void TUOAddWorkProviderServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMBackgroundWorkProviderService, WorkProviderServiceImpl>();
}
