#pragma once

#include <cstdint>
#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/ui/View.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/HostDependencies/QEMInjector.h"
#include "qem/Services/Navigation/QEMNavigationMetricsNeighbours.h"

// Measures how a user reaches the first action on a guest's main list: taps
// and scrolled distance, logged once per activation of the application.
class QEMNavigationMetricsService {
 public:
  virtual ~QEMNavigationMetricsService() = default;
  // Once per activation: the chat guest's first read action.
  virtual void logChatReadActionWithSectionHeight(double height, bool isRoom, bool hasBadge) = 0;
  // Once per activation: the meeting guest's tab action, under |parentView|'s element.
  virtual void logVoskTabAction(double sectionHeight, const std::shared_ptr<platform::ui::View>& parentView) = 0;
  virtual void incrementTapCount() = 0;
  virtual void incrementScrollDelta(int64_t delta) = 0;
  virtual double scrollDelta() const = 0;
  virtual int64_t numberOfTaps() const = 0;
  virtual bool hasLoggedFirstAction() const = 0;
  virtual void setHasLoggedFirstAction() = 0;
};

SRL_API(QEMNavigationMetricsService, SRLScopeTypeAccount);

// What the metrics service reaches. Every call of an injector is a fresh
// registry lookup.
class QEMNavigationMetricsServiceImplDeps {
 public:
  virtual ~QEMNavigationMetricsServiceImplDeps() = default;
  virtual EUKAccountIDRef accountID() const = 0;
  virtual QEMInjector<QEMAppStateManager> appStateManagerInjector() const = 0;
  virtual QEMInjector<qem_navmetrics_deps::HUVInteractionService> interactionServiceInjector() const = 0;
  virtual QEMInjector<qem_navmetrics_deps::HUVSemanticLogger> semanticLoggerInjector() const = 0;

  auto lazyAppStateManager() const { return QEMMakeLazy(appStateManagerInjector()); }
  auto lazyInteractionService() const { return QEMMakeLazy(interactionServiceInjector()); }
  auto lazySemanticLogger() const { return QEMMakeLazy(semanticLoggerInjector()); }
};

// Resolves from |registry| in the scope of |accountID|.
class QEMNavigationMetricsServiceImplDepsImpl : public QEMNavigationMetricsServiceImplDeps {
 public:
  QEMNavigationMetricsServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry, EUKAccountIDRef accountID);
  EUKAccountIDRef accountID() const override { return accountID_; }
  QEMInjector<QEMAppStateManager> appStateManagerInjector() const override;
  QEMInjector<qem_navmetrics_deps::HUVInteractionService> interactionServiceInjector() const override;
  QEMInjector<qem_navmetrics_deps::HUVSemanticLogger> semanticLoggerInjector() const override;

 private:
  std::weak_ptr<SRLRegistry> registry_;
  EUKAccountIDRef accountID_;
};

class QEMNavigationMetricsServiceImpl : public QEMNavigationMetricsService,
                                        public QEMAppStateListener,
                                        public std::enable_shared_from_this<QEMNavigationMetricsServiceImpl> {
 public:
  // Registers the service as a listener of the application state manager.
  static std::shared_ptr<QEMNavigationMetricsServiceImpl> initWithNavigationMetricsServiceImplDeps(
      std::shared_ptr<const QEMNavigationMetricsServiceImplDeps> deps);

  void logChatReadActionWithSectionHeight(double height, bool isRoom, bool hasBadge) override;
  void logVoskTabAction(double sectionHeight, const std::shared_ptr<platform::ui::View>& parentView) override;
  void incrementTapCount() override { ++numberOfTaps_; }
  // Unsigned arithmetic: a negative delta lowers the total, wrapping.
  void incrementScrollDelta(int64_t delta) override { totalScrollDelta_ += static_cast<uint64_t>(delta); }
  double scrollDelta() const override { return static_cast<double>(totalScrollDelta_); }
  int64_t numberOfTaps() const override { return static_cast<int64_t>(numberOfTaps_); }
  bool hasLoggedFirstAction() const override { return hasLoggedFirstTap_; }
  void setHasLoggedFirstAction() override { hasLoggedFirstTap_ = true; }

  void appStateManagerAppDidBecomeActive(QEMAppStateManager&) override { resetConfiguration(); }

  std::shared_ptr<const qem_navmetrics_deps::HUVClientInteractionMetadata> voskTabActionMetadataForSectionHeight(
      double sectionHeight) const;
  std::shared_ptr<const qem_navmetrics_deps::HUVClientInteractionMetadata> metadataForSectionHeight(
      double sectionHeight, bool isRoom, bool hasBadge) const;

 private:
  explicit QEMNavigationMetricsServiceImpl(std::shared_ptr<const QEMNavigationMetricsServiceImplDeps> deps)
      : deps_(std::move(deps)) {}
  void resetConfiguration();

  std::shared_ptr<const QEMNavigationMetricsServiceImplDeps> deps_;
  bool hasLoggedFirstTap_ = false;
  uint64_t numberOfTaps_ = 0;
  uint64_t totalScrollDelta_ = 0;
};

SRL_IMPLEMENTATION(QEMNavigationMetricsServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   QEMNavigationMetricsService) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  return QEMNavigationMetricsServiceImpl::initWithNavigationMetricsServiceImplDeps(
      std::make_shared<QEMNavigationMetricsServiceImplDepsImpl>(context.registry().weak_from_this(), accountID));
}
