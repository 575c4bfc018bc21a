#pragma once

// What happened to a visual element: the user acted on it, or it became
// visible or hidden.

#include <variant>

struct VisualElementLog {
  enum class Interaction { tap, toggleOn, toggleOff };
  enum class Visibility { shown, hidden };

  static Visibility visibilityFromVisibleFlag(bool visible) { return visible ? Visibility::shown : Visibility::hidden; }

  std::variant<Interaction, Visibility> value;

  static VisualElementLog interaction(Interaction interaction) { return VisualElementLog{interaction}; }
  static VisualElementLog visibilityChange(Visibility visibility) { return VisualElementLog{visibility}; }
  bool operator==(const VisualElementLog&) const = default;
};
