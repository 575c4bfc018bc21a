#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "platform/dispatch/RunLoop.h"

// The platform timer seen through TimerProtocol. The timer's action holds
// the handle it passes on, so the pair lives until the timer is invalidated
// (a one-shot timer: until it has fired), whether or not the caller keeps it.
class RunLoopTimerHandle final : public TimerProtocol {
 public:
  explicit RunLoopTimerHandle(std::shared_ptr<platform::dispatch::RunLoopTimer> timer) : timer_(std::move(timer)) {}
  platform::dispatch::TimePoint fireDate() const override { return timer_->fireDate(); }
  void setFireDate(platform::dispatch::TimePoint date) override { timer_->setFireDate(date); }
  bool isValid() const override { return timer_->isValid(); }
  void invalidate() override { timer_->invalidate(); }
  void fire() override { timer_->fire(); }
  const std::shared_ptr<platform::dispatch::RunLoopTimer>& runLoopTimer() const { return timer_; }

 private:
  const std::shared_ptr<platform::dispatch::RunLoopTimer> timer_;
};

class TimerServiceImpl final : public TimerService {
 public:
  std::shared_ptr<TimerProtocol> scheduledTimer(double interval, bool repeats, Block block) override;
  std::shared_ptr<TimerProtocol> scheduledTimer(double interval, bool repeats,
                                                const platform::dispatch::RunLoopMode& mode, Block block) override;
};

template <>
struct SRLImplementationDeclaration<TimerServiceImpl> {
  static constexpr char identifier[] = "TimerServiceImpl_3305127_TimerService";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<TimerService>;
  static std::shared_ptr<TimerServiceImpl> make(const SRLFactoryContext<TimerServiceImpl>&) {
    return std::make_shared<TimerServiceImpl>();
  }
};

class SRLBindingsModuleBuilder;
void TUOAddTimerServiceBindings(SRLBindingsModuleBuilder& builder);
