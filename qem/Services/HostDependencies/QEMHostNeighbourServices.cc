#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

#include "app/Logging/EUKLog.h"
#include "flags/Marrowick/ExperimentState/QEMHostFlagPackages.h"
#include "qem/QEMHostLogMetadata.h"

namespace {

class QEMLoggedOnlyUploader : public YIQBramwispUploader {
 public:
  void startAutoUpload() override {
    EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMHostLogMetadata(), "No event-log upload path; uploads not started.");
  }
};

std::mutex& factoryMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

YIQBramwispUploader::Factory& installedFactory() {
  static auto* factory = new YIQBramwispUploader::Factory;
  return *factory;
}

}  // namespace

std::shared_ptr<YIQBramwispUploader> YIQBramwispUploader::initWithAuthorizer(
    std::shared_ptr<YIQBramwispAuthorizer> authorizer) {
  Factory factory;
  {
    std::lock_guard lock(factoryMutex());
    factory = installedFactory();
  }
  if (factory) {
    if (auto uploader = factory(std::move(authorizer))) return uploader;
  }
  return std::make_shared<QEMLoggedOnlyUploader>();
}

void YIQBramwispUploader::setFactory(Factory factory) {
  std::lock_guard lock(factoryMutex());
  installedFactory() = std::move(factory);
}

QEMUserNotificationCenter& QEMUserNotificationCenter::current() {
  static auto* center = new QEMUserNotificationCenter;
  return *center;
}

void QEMUserNotificationCenter::setDelegate(std::weak_ptr<QEMUserNotificationCenterDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

std::shared_ptr<QEMUserNotificationCenterDelegate> QEMUserNotificationCenter::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

bool QEMDeviceStablePackageAppTogglingEnabled(const QEMDeviceStable* deviceStable) {
  auto* package = dynamic_cast<const QEMDeviceStableImpl*>(deviceStable);
  return package && package->AppTogglingImprovementsFeature__enabled();
}
