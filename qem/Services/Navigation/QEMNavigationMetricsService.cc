#include "qem/Services/Navigation/QEMNavigationMetricsService.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "qem/Libraries/UI/QEMViewClientVisualElement.h"

using namespace qem_navmetrics_deps;

namespace {

// Visual element, user action and semantic event of the schema.
constexpr int32_t kVoskTabVisualElementID = 18;
constexpr int64_t kTapUserAction = 4;
constexpr int64_t kChatReadSemanticEventID = 113211;
constexpr int32_t kVoskView = 18;

// Truncated toward zero, saturating instead of overflowing.
int32_t truncatedHeight(double height) {
  if (std::isnan(height)) return 0;
  double t = std::trunc(height);
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

int32_t low32(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

std::mutex gHandlerMutex;
HUVSyntheticParentHandler& syntheticParentHandler() {
  static HUVSyntheticParentHandler handler;
  return handler;
}

}  // namespace

void qem_navmetrics_deps::HUVAssociateClientVisualElementToSyntheticParent(
    const std::shared_ptr<HUVClientVisualElement>& element, const std::shared_ptr<HUVClientVisualElement>& parent) {
  HUVSyntheticParentHandler handler;
  {
    std::lock_guard lock(gHandlerMutex);
    handler = syntheticParentHandler();
  }
  if (handler) handler(element, parent);
}

void qem_navmetrics_deps::HUVSetSyntheticParentHandler(HUVSyntheticParentHandler handler) {
  std::lock_guard lock(gHandlerMutex);
  syntheticParentHandler() = std::move(handler);
}

QEMNavigationMetricsServiceImplDepsImpl::QEMNavigationMetricsServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry,
                                                                                 EUKAccountIDRef accountID)
    : registry_(std::move(registry)), accountID_(std::move(accountID)) {}

QEMInjector<QEMAppStateManager> QEMNavigationMetricsServiceImplDepsImpl::appStateManagerInjector() const {
  return QEMRequiredInjector<QEMAppStateManager>(registry_);
}

QEMInjector<HUVInteractionService> QEMNavigationMetricsServiceImplDepsImpl::interactionServiceInjector() const {
  return QEMOptionalInjector<HUVInteractionService>(registry_);
}

QEMInjector<HUVSemanticLogger> QEMNavigationMetricsServiceImplDepsImpl::semanticLoggerInjector() const {
  // Optional in practice: without a logger nothing is logged.
  return [registry = registry_, accountID = accountID_]() -> std::shared_ptr<HUVSemanticLogger> {
    auto strong = registry.lock();
    if (!strong || !accountID) return nullptr;
    return std::static_pointer_cast<HUVSemanticLogger>(strong->internalOptionalService(
        &SRLAPIRecord<HUVSemanticLogger>, SRLScopeTagSetCreateWithOneTag(accountID)));
  };
}

std::shared_ptr<QEMNavigationMetricsServiceImpl> QEMNavigationMetricsServiceImpl::initWithNavigationMetricsServiceImplDeps(
    std::shared_ptr<const QEMNavigationMetricsServiceImplDeps> deps) {
  auto service = std::shared_ptr<QEMNavigationMetricsServiceImpl>(new QEMNavigationMetricsServiceImpl(deps));
  if (deps) {
    if (auto manager = deps->appStateManagerInjector()()) {
      manager->addListener(std::static_pointer_cast<QEMAppStateListener>(service));
    }
  }
  return service;
}

void QEMNavigationMetricsServiceImpl::resetConfiguration() {
  hasLoggedFirstTap_ = false;
  numberOfTaps_ = 0;
  totalScrollDelta_ = 0;
}

std::shared_ptr<const HUVClientInteractionMetadata> QEMNavigationMetricsServiceImpl::voskTabActionMetadataForSectionHeight(
    double sectionHeight) const {
  KIZNavigationActionItem item;
  item.amountScrolledPixels = low32(totalScrollDelta_);
  item.numClicks = low32(numberOfTaps_);
  item.sectionHeight = truncatedHeight(sectionHeight);
  item.startingView = kVoskView;
  item.destinationView = kVoskView;
  KIZMusKelVisualElementMetadata message;
  message.navigationActionItem = item;
  return std::make_shared<const HUVClientInteractionMetadata>(kMuskelInteractionMetadata, message);
}

std::shared_ptr<const HUVClientInteractionMetadata> QEMNavigationMetricsServiceImpl::metadataForSectionHeight(
    double sectionHeight, bool isRoom, bool hasBadge) const {
  RUQVProtoNavigationActionItem item;
  item.sectionHeight = truncatedHeight(sectionHeight);
  item.amountScrolledPixels = low32(totalScrollDelta_);
  item.numClicks = low32(numberOfTaps_);
  item.navigationAction = RUQVProtoNavigationActionItem_NavigationAction{hasBadge ? 1 : 2, isRoom ? 2 : 1};
  RUQVProtoSolvaricVisualElementMetadata message;
  message.navigationActionItem = item;
  return std::make_shared<const HUVClientInteractionMetadata>(kSolvaricVeInteractionMetadata, message);
}

void QEMNavigationMetricsServiceImpl::logVoskTabAction(double sectionHeight,
                                                       const std::shared_ptr<platform::ui::View>& parentView) {
  if (hasLoggedFirstTap_) return;
  // Set first, so a failed attempt also counts.
  hasLoggedFirstTap_ = true;
  auto element =
      std::make_shared<HUVClientVisualElement>(HUVVisualElementParams::paramsWithVisualElementID(kVoskTabVisualElementID));
  auto parentElement = parentView ? huv_clientVisualElement(*parentView) : nullptr;
  if (!parentElement) return;
  auto interaction = std::make_shared<const HUVInteraction>(
      kTapUserAction, std::vector<std::shared_ptr<const HUVClientInteractionMetadata>>{
                          voskTabActionMetadataForSectionHeight(sectionHeight)});
  HUVAssociateClientVisualElementToSyntheticParent(element, parentElement);
  if (auto interactionService = deps_ ? deps_->interactionServiceInjector()() : nullptr) {
    interactionService->logInteraction(interaction, element);
  }
}

void QEMNavigationMetricsServiceImpl::logChatReadActionWithSectionHeight(double height, bool isRoom, bool hasBadge) {
  if (hasLoggedFirstTap_) return;
  hasLoggedFirstTap_ = true;
  if (auto logger = deps_ ? deps_->semanticLoggerInjector()() : nullptr) {
    logger->logSemanticEventWithID(kChatReadSemanticEventID, {metadataForSectionHeight(height, isRoom, hasBadge)});
  }
}
