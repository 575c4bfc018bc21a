#pragma once

#include <functional>
#include <optional>

#include "platform/ui/AnimationTiming.h"

namespace platform::ui {

// Groups animation changes. Animations added while a transaction is open
// belong to it (and to the transactions around it); its completion block
// runs once all of them have ended or been removed, on the main queue, and
// on the next turn when it has none. Settings made with no transaction open
// go to an implicit one that commits at the end of the current main-queue
// turn. Main thread only.
class Transaction {
 public:
  static void begin();
  static void commit();

  // Duration layer animations without their own take (0.25 s by default).
  static double animationDuration();
  static void setAnimationDuration(double seconds);
  static std::optional<TimingFunction> animationTimingFunction();
  static void setAnimationTimingFunction(std::optional<TimingFunction> function);
  // Layer property changes never start implicit animations here; the flag
  // is kept for code that reads it back.
  static bool disableActions();
  static void setDisableActions(bool disable);
  static void setCompletionBlock(std::function<void()> completion);

  // Open transactions, the implicit one included.
  static int depth();
};

}  // namespace platform::ui
