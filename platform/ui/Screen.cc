#include "platform/ui/Screen.h"

#include <mutex>

#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

std::mutex& screenMutex() {
  static std::mutex m;
  return m;
}

TraitCollection phoneTraits() {
  TraitCollection t;
  t.userInterfaceStyle = UserInterfaceStyle::Light;
  t.userInterfaceLevel = UserInterfaceLevel::Base;
  t.accessibilityContrast = AccessibilityContrast::Normal;
  t.horizontalSizeClass = UserInterfaceSizeClass::Compact;
  t.verticalSizeClass = UserInterfaceSizeClass::Regular;
  t.userInterfaceIdiom = UserInterfaceIdiom::Phone;
  t.legibilityWeight = LegibilityWeight::Regular;
  t.displayScale = 3;
  t.preferredContentSizeCategory = "L";
  return t;
}

void notifyWindows() {
  for (const auto& window : Window::allWindows()) window->propagateTraitChanges();
}

}  // namespace

Screen::Screen() : bounds_(Rect::make(0, 0, 390, 844)), traits_(phoneTraits()) {}

Screen& Screen::main() {
  static Screen screen;
  return screen;
}

Rect Screen::bounds() const {
  std::lock_guard<std::mutex> lock(screenMutex());
  return bounds_;
}

void Screen::setBounds(Rect bounds) {
  std::lock_guard<std::mutex> lock(screenMutex());
  bounds_ = bounds;
}

double Screen::scale() const { return traitCollection().displayScale; }

TraitCollection Screen::traitCollection() const {
  std::lock_guard<std::mutex> lock(screenMutex());
  return traits_;
}

void Screen::setTraitCollection(const TraitCollection& traits) {
  {
    std::lock_guard<std::mutex> lock(screenMutex());
    // Keep the collection fully specified: unspecified fields keep their value.
    traits_ = traits_.overriddenBy(traits);
  }
  notifyWindows();
}

UserInterfaceIdiom Device::userInterfaceIdiom() { return Screen::main().traitCollection().userInterfaceIdiom; }

ScopedScreenConfiguration::ScopedScreenConfiguration()
    : bounds_(Screen::main().bounds()), traits_(Screen::main().traitCollection()) {}

ScopedScreenConfiguration::~ScopedScreenConfiguration() {
  Screen::main().setBounds(bounds_);
  Screen::main().setTraitCollection(traits_);
}

void ScopedScreenConfiguration::usePad() {
  Screen::main().setBounds(Rect::make(0, 0, 1024, 1366));
  TraitCollection t;
  t.userInterfaceIdiom = UserInterfaceIdiom::Pad;
  t.horizontalSizeClass = UserInterfaceSizeClass::Regular;
  t.verticalSizeClass = UserInterfaceSizeClass::Regular;
  t.displayScale = 2;
  Screen::main().setTraitCollection(t);
}

void ScopedScreenConfiguration::usePhone() {
  Screen::main().setBounds(Rect::make(0, 0, 390, 844));
  TraitCollection t;
  t.userInterfaceIdiom = UserInterfaceIdiom::Phone;
  t.horizontalSizeClass = UserInterfaceSizeClass::Compact;
  t.verticalSizeClass = UserInterfaceSizeClass::Regular;
  t.displayScale = 3;
  Screen::main().setTraitCollection(t);
}

void ScopedScreenConfiguration::setUserInterfaceStyle(UserInterfaceStyle style) {
  Screen::main().setTraitCollection(TraitCollection::withUserInterfaceStyle(style));
}

}  // namespace platform::ui
