#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TraitCollection.h"

namespace platform::ui {

// The device's main screen: its bounds and the trait collection the system
// gives windows on it. Tests change both (a pad, dark mode, rotation) and
// restore them with ScopedScreenConfiguration.
class Screen {
 public:
  static Screen& main();
  // Another display (an external screen) with its own bounds and traits.
  Screen(Rect bounds, const TraitCollection& traits) : bounds_(bounds), traits_(traits) {}

  Rect bounds() const;
  void setBounds(Rect bounds);
  double scale() const;

  // Fully specified: style, level, contrast, size classes, idiom, scale.
  TraitCollection traitCollection() const;
  // Changes the screen's traits and tells every window about it.
  void setTraitCollection(const TraitCollection& traits);

 private:
  Screen();
  Rect bounds_;
  TraitCollection traits_;
};

// The kind of device: phone or pad. Shorthand for the main screen's idiom.
struct Device {
  static UserInterfaceIdiom userInterfaceIdiom();
  static bool isPad() { return userInterfaceIdiom() == UserInterfaceIdiom::Pad; }
};

// Restores the main screen's bounds and traits when it goes away.
class ScopedScreenConfiguration {
 public:
  ScopedScreenConfiguration();
  ~ScopedScreenConfiguration();
  ScopedScreenConfiguration(const ScopedScreenConfiguration&) = delete;
  ScopedScreenConfiguration& operator=(const ScopedScreenConfiguration&) = delete;

  // Pad idiom with regular size classes and a pad-sized screen.
  void usePad();
  void usePhone();
  void setUserInterfaceStyle(UserInterfaceStyle style);

 private:
  Rect bounds_;
  TraitCollection traits_;
};

}  // namespace platform::ui
