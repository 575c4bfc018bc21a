#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManagerDependenciesImpl.h"

#include <chrono>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManagerImpl.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "platform/dispatch/DispatchQueue.h"

namespace systemsounds_deps {
namespace {

class ExperimentsFlags : public SystemSoundsFlags {
 public:
  explicit ExperimentsFlags(std::shared_ptr<TUOExperimentsService> service) : service_(std::move(service)) {}
  bool isSystemSoundsRefreshEnabled() const override { return service_->isSystemSoundsRefreshEnabled(); }

 private:
  const std::shared_ptr<TUOExperimentsService> service_;
};

}  // namespace

std::shared_ptr<DirectorySystemSoundsResources> DirectorySystemSoundsResources::mainBundle() {
  // The program's directory stands in for the app bundle.
  std::error_code ec;
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return std::make_shared<DirectorySystemSoundsResources>(program.parent_path() / "SystemSounds");
}

std::optional<std::filesystem::path> DirectorySystemSoundsResources::urlForResource(const std::string& name,
                                                                                    const std::string& extension) const {
  // Names are our own constants, but never let one leave the directory.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return std::nullopt;
  auto file = directory_ / (name + "." + extension);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

}  // namespace systemsounds_deps

SystemSoundsManagerImplDependenciesImpl::SystemSoundsManagerImplDependenciesImpl(std::weak_ptr<SRLRegistry> registry,
                                                                                 EUKAccountIDRef accountID)
    : registry_(std::move(registry)),
      accountID_(std::move(accountID)),
      audioPlayerFactory_(std::make_shared<SilentAudioPlayerFactory>()),
      resources_(systemsounds_deps::DirectorySystemSoundsResources::mainBundle()) {}

std::optional<systemsounds_deps::CallParticipationMode> SystemSoundsManagerImplDependenciesImpl::callParticipationMode(
    const std::string& callID) const {
  auto registry = registry_.lock();
  if (!registry) return std::nullopt;
  auto provider = std::static_pointer_cast<SystemSoundsCallStateProvider>(
      registry->internalOptionalService(&SRLAPIRecord<SystemSoundsCallStateProvider>, {}));
  return provider ? provider->participationMode(accountID_, callID) : std::nullopt;
}

std::shared_ptr<systemsounds_deps::SystemSoundsFlags> SystemSoundsManagerImplDependenciesImpl::experimentsService()
    const {
  std::lock_guard lock(mutex_);
  if (!experimentsResolved_) {
    experimentsResolved_ = true;
    if (auto registry = registry_.lock()) {
      auto service = std::static_pointer_cast<TUOExperimentsService>(registry->internalService(
          &SRLAPIRecord<TUOExperimentsService>, SRLScopeTagSetCreateWithOneTag(accountID_)));
      if (service) experiments_ = std::make_shared<systemsounds_deps::ExperimentsFlags>(std::move(service));
    }
  }
  return experiments_;
}

std::shared_ptr<systemsounds_deps::OngoingCallMonitor> SystemSoundsManagerImplDependenciesImpl::ongoingCallMonitor()
    const {
  std::lock_guard lock(mutex_);
  if (!ongoingCallMonitorResolved_) {
    ongoingCallMonitorResolved_ = true;
    if (auto registry = registry_.lock()) {
      ongoingCallMonitor_ = std::static_pointer_cast<systemsounds_deps::OngoingCallMonitor>(
          registry->internalOptionalService(&SRLAPIRecord<systemsounds_deps::OngoingCallMonitor>,
                                            SRLScopeTagSetCreateWithOneTag(accountID_)));
    }
  }
  return ongoingCallMonitor_;
}

std::shared_ptr<systemsounds_deps::TimerService> SystemSoundsManagerImplDependenciesImpl::timerService() const {
  std::lock_guard lock(mutex_);
  if (!timerService_) {
    if (auto registry = registry_.lock()) {
      timerService_ = std::static_pointer_cast<TimerService>(
          registry->internalOptionalService(&SRLAPIRecord<TimerService>, {}));
    }
    // A registry without the binding still gets working run-loop timers.
    if (!timerService_) timerService_ = std::make_shared<TimerServiceImpl>();
  }
  return timerService_;
}
std::shared_ptr<SystemSoundsAudioPlayerFactory> SystemSoundsManagerImplDependenciesImpl::audioPlayerFactory() const {
  return audioPlayerFactory_;
}
std::shared_ptr<systemsounds_deps::SystemSoundsResources> SystemSoundsManagerImplDependenciesImpl::resources() const {
  return resources_;
}

std::shared_ptr<SystemSoundsManagerImplDependenciesImpl> SystemSoundsManagerImplDependenciesImplMakeForScope(
    SRLRegistry& registry, const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) {
    vantrel::fatalProgrammingError("accountID is required to construct SystemSoundsManagerImplDependenciesImpl");
  }
  return std::make_shared<SystemSoundsManagerImplDependenciesImpl>(registry.weak_from_this(), std::move(accountID));
}

void TUOAddSystemSoundsManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<SystemSoundsManager, SystemSoundsManagerImpl>();
  builder.bind<SystemSoundsManagerImplDependencies, SystemSoundsManagerImplDependenciesImpl>();
}
