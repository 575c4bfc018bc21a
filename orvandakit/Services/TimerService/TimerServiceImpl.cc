#include "orvandakit/Services/TimerService/TimerServiceImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

namespace {

std::shared_ptr<TimerProtocol> addToCurrentLoop(double interval, bool repeats,
                                                const platform::dispatch::RunLoopMode& mode,
                                                TimerService::Block block) {
  // The handle is made first so the action can pass it on; the action owns
  // the handle until the timer lets go of the action.
  std::shared_ptr<RunLoopTimerHandle> handle;
  auto slot = std::make_shared<std::shared_ptr<RunLoopTimerHandle>>();
  auto timer = platform::dispatch::RunLoopTimer::create(
      interval, repeats, [slot, block = std::move(block)](platform::dispatch::RunLoopTimer&) {
        if (block && *slot) block(**slot);
      });
  handle = std::make_shared<RunLoopTimerHandle>(timer);
  *slot = handle;
  platform::dispatch::RunLoop::current()->addTimer(timer, mode);
  return handle;
}

}  // namespace

std::shared_ptr<TimerProtocol> TimerServiceImpl::scheduledTimer(double interval, bool repeats, Block block) {
  return addToCurrentLoop(interval, repeats, platform::dispatch::kRunLoopDefaultMode, std::move(block));
}

std::shared_ptr<TimerProtocol> TimerServiceImpl::scheduledTimer(double interval, bool repeats,
                                                                const platform::dispatch::RunLoopMode& mode,
                                                                Block block) {
  return addToCurrentLoop(interval, repeats, mode, std::move(block));
}

std::shared_ptr<TimerService> SRLRegistryResolveTimerService(SRLRegistry& registry, const SRLScopeTagSet& scopeTags) {
  auto service = std::static_pointer_cast<TimerService>(registry.internalService(&SRLAPIRecord<TimerService>, scopeTags));
  if (!service) vantrel::fatalProgrammingError("TimerService_API did not resolve to a TimerService");
  return service;
}

void TUOAddTimerServiceBindings(SRLBindingsModuleBuilder& builder) { builder.bind<TimerService, TimerServiceImpl>(); }
