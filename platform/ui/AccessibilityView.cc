// The accessibility properties of View beyond its basic strings, kept in a
// side record made on first use so plain views stay small.
#include <algorithm>

#include "platform/ui/Accessibility.h"
#include "platform/ui/Window.h"

namespace platform::ui {

struct AccessibilityState {
  uint64_t traits = AccessibilityTraits::None;
  std::vector<AccessibilityCustomAction> customActions;
  std::vector<AccessibilityCustomRotor> customRotors;
  std::optional<std::vector<std::weak_ptr<View>>> elements;
  AccessibilityContainerType containerType = AccessibilityContainerType::None;
  bool viewIsModal = false;
  bool elementsHidden = false;
  bool groupsChildren = false;
};

void View::AccessibilityStateDeleter::operator()(AccessibilityState* state) const { delete state; }

AccessibilityState& View::accessibilityState() const {
  if (!accessibilityState_) accessibilityState_.reset(new AccessibilityState);
  return *accessibilityState_;
}

uint64_t View::accessibilityTraits() const { return accessibilityState().traits; }
void View::setAccessibilityTraits(uint64_t traits) { accessibilityState().traits = traits; }

const std::vector<AccessibilityCustomAction>& View::accessibilityCustomActions() const {
  return accessibilityState().customActions;
}
void View::setAccessibilityCustomActions(std::vector<AccessibilityCustomAction> actions) {
  accessibilityState().customActions = std::move(actions);
}

const std::vector<AccessibilityCustomRotor>& View::accessibilityCustomRotors() const {
  return accessibilityState().customRotors;
}
void View::setAccessibilityCustomRotors(std::vector<AccessibilityCustomRotor> rotors) {
  accessibilityState().customRotors = std::move(rotors);
}

std::optional<std::vector<View::Ptr>> View::accessibilityElements() const {
  const auto& stored = accessibilityState().elements;
  if (!stored) return std::nullopt;
  std::vector<Ptr> out;
  for (const auto& weak : *stored) {
    if (auto element = weak.lock()) out.push_back(element);
  }
  return out;
}
void View::setAccessibilityElements(std::optional<std::vector<Ptr>> elements) {
  auto& stored = accessibilityState().elements;
  if (!elements) {
    stored.reset();
    return;
  }
  stored.emplace();
  for (const auto& element : *elements) {
    if (element) stored->push_back(element);
  }
}

AccessibilityContainerType View::accessibilityContainerType() const { return accessibilityState().containerType; }
void View::setAccessibilityContainerType(AccessibilityContainerType type) { accessibilityState().containerType = type; }

bool View::accessibilityViewIsModal() const { return accessibilityState().viewIsModal; }
void View::setAccessibilityViewIsModal(bool modal) { accessibilityState().viewIsModal = modal; }

bool View::accessibilityElementsHidden() const { return accessibilityState().elementsHidden; }
void View::setAccessibilityElementsHidden(bool hidden) { accessibilityState().elementsHidden = hidden; }

bool View::shouldGroupAccessibilityChildren() const { return accessibilityState().groupsChildren; }
void View::setShouldGroupAccessibilityChildren(bool group) { accessibilityState().groupsChildren = group; }

Rect View::accessibilityFrame() const {
  Rect rect = convertRect(bounds(), nullptr);
  // convertRect answers in the root's coordinates; a window's frame places
  // them on its screen.
  const View* root = this;
  while (auto up = root->superview()) root = up.get();
  if (dynamic_cast<const Window*>(root)) {
    rect.origin.x += root->frame().minX();
    rect.origin.y += root->frame().minY();
  }
  return rect;
}

}  // namespace platform::ui
