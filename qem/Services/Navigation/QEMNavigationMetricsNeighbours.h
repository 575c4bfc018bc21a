#pragma once

// The least of interaction logging that the navigation metrics call. The
// event-logging subsystem implements these; until then they live here under
// a namespace of their own, so they cannot clash with its declarations.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "logging/HUVVisualElements.h"

namespace qem_navmetrics_deps {

// Mirrors of the generated metadata messages the navigation metrics write.
struct KIZNavigationActionItem {
  int32_t amountScrolledPixels = 0;
  int32_t numClicks = 0;
  int32_t sectionHeight = 0;
  int32_t startingView = 0;
  int32_t destinationView = 0;
};
struct KIZMusKelVisualElementMetadata {
  std::optional<KIZNavigationActionItem> navigationActionItem;
};
struct RUQVProtoNavigationActionItem_NavigationAction {
  int32_t actionType = 0;
  int32_t sectionType = 0;
};
struct RUQVProtoNavigationActionItem {
  int32_t sectionHeight = 0;
  int32_t amountScrolledPixels = 0;
  int32_t numClicks = 0;
  std::optional<RUQVProtoNavigationActionItem_NavigationAction> navigationAction;
};
struct RUQVProtoSolvaricVisualElementMetadata {
  std::optional<RUQVProtoNavigationActionItem> navigationActionItem;
};

// Extension descriptors under which the messages are attached.
inline constexpr char kMuskelInteractionMetadata[] = "muskel_interaction_metadata";
inline constexpr char kSolvaricVeInteractionMetadata[] = "solvaric_ve_interaction_metadata";

class HUVClientInteractionMetadata {
 public:
  using Value = std::variant<KIZMusKelVisualElementMetadata, RUQVProtoSolvaricVisualElementMetadata>;
  HUVClientInteractionMetadata(std::string extensionDescriptor, Value value)
      : extensionDescriptor_(std::move(extensionDescriptor)), value_(std::move(value)) {}
  const std::string& extensionDescriptor() const { return extensionDescriptor_; }
  const Value& value() const { return value_; }

 private:
  std::string extensionDescriptor_;
  Value value_;
};

class HUVInteraction {
 public:
  HUVInteraction(int64_t userAction, std::vector<std::shared_ptr<const HUVClientInteractionMetadata>> metadata)
      : userAction_(userAction), metadata_(std::move(metadata)) {}
  int64_t userAction() const { return userAction_; }
  const std::vector<std::shared_ptr<const HUVClientInteractionMetadata>>& metadata() const { return metadata_; }

 private:
  int64_t userAction_;
  std::vector<std::shared_ptr<const HUVClientInteractionMetadata>> metadata_;
};

// Application scope.
class HUVInteractionService {
 public:
  virtual ~HUVInteractionService() = default;
  virtual void logInteraction(const std::shared_ptr<const HUVInteraction>& interaction,
                              const std::shared_ptr<HUVClientVisualElement>& element) = 0;
};

// Account scope.
class HUVSemanticLogger {
 public:
  virtual ~HUVSemanticLogger() = default;
  virtual void logSemanticEventWithID(int64_t eventID,
                                      const std::vector<std::shared_ptr<const HUVClientInteractionMetadata>>& metadata) = 0;
};

// Makes |parent| the synthetic parent of |element| in the logging tree and
// records an automatic impression of |element|. Goes to the handler the
// event-logging layer installs; without one it does nothing.
using HUVSyntheticParentHandler = std::function<void(const std::shared_ptr<HUVClientVisualElement>& element,
                                                     const std::shared_ptr<HUVClientVisualElement>& parent)>;
void HUVAssociateClientVisualElementToSyntheticParent(const std::shared_ptr<HUVClientVisualElement>& element,
                                                      const std::shared_ptr<HUVClientVisualElement>& parent);
void HUVSetSyntheticParentHandler(HUVSyntheticParentHandler handler);

}  // namespace qem_navmetrics_deps

SRL_API(qem_navmetrics_deps::HUVInteractionService, SRLScopeTypeApplication);
SRL_API(qem_navmetrics_deps::HUVSemanticLogger, SRLScopeTypeAccount);
