#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/TimerService/TimerService.h"
#include "orvandakit/Services/ViewTransition/SnapshotImageView.h"
#include "orvandakit/Services/ViewTransition/ViewTransitionService.h"

// Main thread only. The pending automatic dismissal is a run-loop timer of
// the timer service on the main run loop.
class ViewTransitionServiceImpl final : public ViewTransitionService,
                                        public std::enable_shared_from_this<ViewTransitionServiceImpl> {
 public:
  static constexpr double kAutomaticDismissalSeconds = 5;

  explicit ViewTransitionServiceImpl(std::shared_ptr<TimerService> timerService);

  void showTransitionView() override;
  void dismissTransitionView() override;

  const std::shared_ptr<view_transition::SnapshotImageView>& transitionSnapshot() const {
    return transitionSnapshot_;
  }
  const std::shared_ptr<TimerProtocol>& activeTimer() const { return activeTimer_; }

 private:
  const std::shared_ptr<TimerService> timerService_;
  std::shared_ptr<view_transition::SnapshotImageView> transitionSnapshot_;
  std::shared_ptr<TimerProtocol> activeTimer_;
};

template <>
struct SRLImplementationDeclaration<ViewTransitionServiceImpl> {
  static constexpr char identifier[] = "ViewTransitionServiceImpl_2210694_ViewTransitionService";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<ViewTransitionService>;
  static std::shared_ptr<ViewTransitionServiceImpl> make(const SRLFactoryContext<ViewTransitionServiceImpl>& context);
};

class SRLBindingsModuleBuilder;
void TUOAddViewTransitionServiceBindings(SRLBindingsModuleBuilder& builder);
