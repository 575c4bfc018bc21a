#include "orvandakit/Services/Experiments/RawMarrowickExperimentsServiceImpl.h"

#include <charconv>

#include "accounts/Kestrow/SSOServiceContainerImpl.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/Dispatch/QEMDispatch.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "flags/Marrowick/Crash/WipeoutUtils.h"
#include "flags/Marrowick/Crash/ZAVCrashpadAnnotation.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "metrics/Vandle/Collectible/Crash/VDLBreakpadControllerProxy.h"
#include "orvandakit/Services/Experiments/ZAVMarrowickSSOAccountService.h"
#include "orvandakit/Services/Experiments/experiments_deps.pb.h"

namespace exp_protos = zintradata::experiments::mobile::conference::ios::protos;

namespace {

platform::dispatch::QueuePtr counterQueue() {
  static auto queue = platform::dispatch::DispatchQueue::createSerial(RawMarrowickExperimentsServiceImpl::kCounterQueueLabel);
  return queue;
}

// Changed only on counterQueue().
int32_t gInstanceCounter = 0;

template <typename Property>
void fillBuildProperty(Property& message, const ExperimentsBuildProperty& property) {
  const auto version = RawMarrowickExperimentsServiceImpl::parseVersion(property.version);
  message.mutable_version()->set_major(version.major);
  message.mutable_version()->set_minor(version.minor);
  message.mutable_version()->set_patch(version.patch);
  message.set_channel(static_cast<exp_protos::BuildChannel>(static_cast<int32_t>(property.channel)));
}

}  // namespace

bool ExperimentsClientType::isDevBuild() const {
  const ExperimentsBuildProperty* property = nullptr;
  if (auto* jux = std::get_if<Jux>(&value)) property = &jux->property;
  if (auto* quiro = std::get_if<Quiro>(&value)) property = &quiro->property;
  if (auto* qav = std::get_if<QemAsVosk>(&value)) property = &qav->property;
  return property && property->channel == ExperimentsChannel::dev;
}

const std::string& RawMarrowickExperimentsServiceImpl::packageName() {
  static const std::string name = ZAVMarrowickUtil::bundleNamespacedPackage(kBasePackageName, /*multiCommitMode=*/true);
  return name;
}

RawMarrowickExperimentsServiceImpl::ParsedVersion RawMarrowickExperimentsServiceImpl::parseVersion(
    const std::string& version) {
  int64_t parts[3] = {0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 3 && start <= version.size(); ++i) {
    size_t end = version.find('.', start);
    if (end == std::string::npos) end = version.size();
    const char* first = version.data() + start;
    const char* last = version.data() + end;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    parts[i] = (ec == std::errc() && ptr == last) ? value : 0;
    if (end == version.size()) break;
    start = end + 1;
  }
  return {parts[0], parts[1], parts[2]};
}

std::string RawMarrowickExperimentsServiceImpl::applicationPropertiesForClientType(const ExperimentsClientType& clientType) {
  exp_protos::ApplicationProperties properties;
  if (auto* jux = std::get_if<ExperimentsClientType::Jux>(&clientType.value)) {
    fillBuildProperty(*properties.mutable_jux_build_property(), jux->property);
  } else if (auto* quiro = std::get_if<ExperimentsClientType::Quiro>(&clientType.value)) {
    fillBuildProperty(*properties.mutable_quiro_build_property(), quiro->property);
  } else if (auto* qav = std::get_if<ExperimentsClientType::QemAsVosk>(&clientType.value)) {
    fillBuildProperty(*properties.mutable_qav_build_property(), qav->property);
  }
  return properties.SerializeAsString();
}

std::shared_ptr<RawMarrowickExperimentsServiceImpl> RawMarrowickExperimentsServiceImpl::init(
    EUKAccountIDRef accountID, std::shared_ptr<OIVAccountsService> accountsService,
    std::shared_ptr<experiments_deps::MarrowickRegistrationProvider> registrationProvider,
    std::shared_ptr<accounts_kestrow_deps::SSOServiceContainer> ssoServiceProvider, ExperimentsServiceOptions options,
    std::shared_ptr<Marrowick> marrowick, FlagReaderFactory flagReaderFactory, TUOExperimentsDefaultLinks links) {
  if (!accountID) {
    OIV_REPORT_ERROR("accountID is required to construct RawMarrowickExperimentsServiceImpl");
    return nullptr;
  }
  auto service = std::make_shared<RawMarrowickExperimentsServiceImpl>(
      PassKey{}, std::move(accountID), std::move(accountsService), std::move(registrationProvider),
      std::move(ssoServiceProvider), std::move(options), std::move(marrowick), std::move(links));
  service->construct(std::move(flagReaderFactory));
  return service;
}

RawMarrowickExperimentsServiceImpl::RawMarrowickExperimentsServiceImpl(
    PassKey, EUKAccountIDRef accountID, std::shared_ptr<OIVAccountsService> accountsService,
    std::shared_ptr<experiments_deps::MarrowickRegistrationProvider> registrationProvider,
    std::shared_ptr<accounts_kestrow_deps::SSOServiceContainer> ssoServiceProvider, ExperimentsServiceOptions options,
    std::shared_ptr<Marrowick> marrowick, TUOExperimentsDefaultLinks links)
    : accountID_(std::move(accountID)),
      accountsService_(std::move(accountsService)),
      ssoServiceProvider_(std::move(ssoServiceProvider)),
      marrowick_(std::move(marrowick)),
      registrationProvider_(std::move(registrationProvider)),
      options_(std::move(options)),
      links_(std::move(links)) {}

RawMarrowickExperimentsServiceImpl::~RawMarrowickExperimentsServiceImpl() = default;

void RawMarrowickExperimentsServiceImpl::construct(FlagReaderFactory flagReaderFactory) {
  int32_t instance = 0;
  counterQueue()->sync([&instance] { instance = ++gInstanceCounter; });
  breakpadParameterKey_ =
      std::string(ZAVCrashpadAnnotation::kNamePrefix) + packageName() + "#" + std::to_string(instance);
  WipeoutUtils::setUploadParameterKey(breakpadParameterKey_, accountID_->identifier());

  updateAttachedExperimentsQueue_ = QEMDispatch::tuoInstance()->createSerialQueueWithLabel(kUpdateQueueLabel);

  std::weak_ptr<RawMarrowickExperimentsServiceImpl> weakSelf = weak_from_this();
  accountListChannel_ = PHSBlockChannel::channelWithBlockMainQueue([weakSelf](const PHSMessage& message) {
    const OIVAccountListUpdatedEvent* event = OIVAccountListUpdatedEventFromMessage(message);
    if (!event || event->type() != OIVAccountListUpdateTypeForegroundAccountsChanged) return;
    if (auto self = weakSelf.lock()) self->updateAttachedExperiments();
  });
  if (accountsService_) accountsService_->subscribeToAccountListUpdatesWithChannel(accountListChannel_);

  if (!accountID_->isTumoAccountID()) {
    EUK_LOG_ERROR("Non-tumo account IDs not supported.");
    return;
  }

  allFlags_ = flagReaderFactory ? flagReaderFactory(packageName(), accountID_->identifier())
                                : TUOMakeMarrowickFlagReader(packageName(), accountID_->identifier(),
                                                             ZAVMarrowick::sharedInstance());
  if (options_.attachExperimentsToBreakpad && allFlags_) {
    allFlags_->setChangeListener([weakSelf] {
      if (auto self = weakSelf.lock()) self->flagsDidChange();
    });
    updateAttachedExperiments();
  }

  const std::string properties = applicationPropertiesForClientType(options_.clientType);
  if (!marrowick_) return;
  marrowick_->registerPackage(packageName(), registrationProvider_ ? registrationProvider_->versionNumber() : 0,
                              registrationProvider_ ? registrationProvider_->logSources() : std::vector<int32_t>{},
                              properties, [weakSelf](const std::optional<Error>& error) {
                                if (auto self = weakSelf.lock()) self->registrationDidComplete(error);
                              });
}

void RawMarrowickExperimentsServiceImpl::registrationDidComplete(const std::optional<Error>& error) {
  if (error) {
    EUK_LOG_ERROR("OrvandaKit: Error registering Marrowick: %@", error->description());
    return;
  }
  EUK_LOG_INFO("Successfully registered Marrowick for OrvandaKit");
  if (allFlags_) allFlags_->update();
  sync();
}

void RawMarrowickExperimentsServiceImpl::sync() {
  auto ssoService = ssoServiceProvider_ ? ssoServiceProvider_->ssoService() : nullptr;
  if (!ssoService) {
    OIV_REPORT_ERROR("The sign-on service is required to sync experiments.");
    return;
  }
  if (!marrowick_) return;
  auto accountService = std::make_shared<experiments_deps::ZAVMarrowickSSOAccountService>(std::move(ssoService));
  std::weak_ptr<RawMarrowickExperimentsServiceImpl> weakSelf = weak_from_this();
  marrowick_->syncExperimentsWithServer(accountService, [weakSelf](bool attempted, const std::optional<Error>& error) {
    if (attempted && error) EUK_LOG_ERROR("Error syncing experiment - %@", error->localizedDescription());
  });
}

void RawMarrowickExperimentsServiceImpl::flagsDidChange() {
  if (options_.attachExperimentsToBreakpad) updateAttachedExperiments();
}

void RawMarrowickExperimentsServiceImpl::updateAttachedExperiments() {
  bool isForeground = false;
  if (accountsService_) {
    const auto foreground = accountsService_->foregroundAccounts();
    isForeground = !foreground.empty() && foreground.front() && foreground.front()->accountId() &&
                   foreground.front()->accountId()->identifier() == accountID_->identifier();
  }
  std::weak_ptr<RawMarrowickExperimentsServiceImpl> weakSelf = weak_from_this();
  updateAttachedExperimentsQueue_->async([weakSelf, isForeground] {
    auto self = weakSelf.lock();
    if (!self || !self->allFlags_) return;
    const auto ids = self->allFlags_->experimentIDsString(self->accountID_->identifier());
    if (!ids) return;
    const auto mainQueue = QEMDispatch::tuoInstance()->mainQueue();
    mainQueue->async([ids, key = self->breakpadParameterKey_] {
      auto breakpad = VDLBreakpadController::sharedInstance();
      if (breakpad && breakpad->isStarted()) breakpad->addUploadParameter(*ids, key);
    });
    if (isForeground) {
      mainQueue->async([ids] { ZAVCrashpadAnnotation::setExperimentIdsBase64(ids, packageName()); });
    }
  });
}

// --- Flag reads ---

std::optional<double> RawMarrowickExperimentsServiceImpl::number(const char* flagName) const {
  if (!allFlags_) return std::nullopt;
  return allFlags_->numberForFlagName(flagName);
}

std::optional<std::string> RawMarrowickExperimentsServiceImpl::string(const char* flagName) const {
  if (!allFlags_) return std::nullopt;
  return allFlags_->stringForFlagName(flagName);
}
