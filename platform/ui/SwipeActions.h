#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

namespace platform::ui {

class View;

// Raw values follow the platform's.
enum class ContextualActionStyle : int { Normal = 0, Destructive = 1 };

// One button shown behind a swiped row. The handler gets the button it was
// shown as and must call the completion (true when the action was done).
class ContextualAction {
 public:
  using Ptr = std::shared_ptr<ContextualAction>;
  using Completion = std::function<void(bool actionPerformed)>;
  using Handler = std::function<void(ContextualAction& action, View& sourceView, Completion completion)>;

  static constexpr double kWidth = 74;

  static Ptr make(ContextualActionStyle style, std::string title, Handler handler) {
    return std::make_shared<ContextualAction>(style, std::move(title), std::move(handler));
  }
  ContextualAction(ContextualActionStyle style, std::string title, Handler handler)
      : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}

  ContextualActionStyle style() const { return style_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  Image::Ptr image() const { return image_; }
  void setImage(Image::Ptr image) { image_ = std::move(image); }
  // Red for destructive actions, grey otherwise, unless set.
  Color backgroundColor() const;
  void setBackgroundColor(Color color) { backgroundColor_ = color; }
  const Handler& handler() const { return handler_; }

 private:
  ContextualActionStyle style_;
  std::string title_;
  Image::Ptr image_;
  std::optional<Color> backgroundColor_;
  Handler handler_;
};

// The actions revealed on one side of a row, the first nearest the edge.
class SwipeActionsConfiguration {
 public:
  using Ptr = std::shared_ptr<SwipeActionsConfiguration>;
  static Ptr make(std::vector<ContextualAction::Ptr> actions) {
    return std::make_shared<SwipeActionsConfiguration>(std::move(actions));
  }
  explicit SwipeActionsConfiguration(std::vector<ContextualAction::Ptr> actions) : actions_(std::move(actions)) {}
  const std::vector<ContextualAction::Ptr>& actions() const { return actions_; }
  bool performsFirstActionWithFullSwipe() const { return performsFirstActionWithFullSwipe_; }
  void setPerformsFirstActionWithFullSwipe(bool p) { performsFirstActionWithFullSwipe_ = p; }

 private:
  std::vector<ContextualAction::Ptr> actions_;
  bool performsFirstActionWithFullSwipe_ = true;
};

// A sideways drag of one finger: begins once the finger has moved 10 points
// more across than up or down and |acceptsDirection| agrees; fails once it
// moves 10 points mostly up or down, so the list's scroll pan can take it.
class HorizontalSwipePanRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 10;
  // |towardsLeft| is the finger's direction; |start| is in window
  // coordinates.
  using DirectionCheck = std::function<bool(Point start, bool towardsLeft)>;

  using GestureRecognizer::GestureRecognizer;
  const char* typeName() const override { return "HorizontalSwipePanRecognizer"; }
  void setDirectionCheck(DirectionCheck check) { check_ = std::move(check); }
  // Horizontal movement since the finger came down; velocity in points per
  // second from the last two moves.
  double translationX() const { return translation_; }
  double velocityX() const { return velocity_; }

  void touchesBegan(const std::vector<Touch>& touches) override;
  void touchesMoved(const std::vector<Touch>& touches) override;
  void touchesEnded(const std::vector<Touch>& touches) override;
  void reset() override;

 private:
  DirectionCheck check_;
  Point start_;
  double translation_ = 0;
  double velocity_ = 0;
  double lastX_ = 0;
  double lastTime_ = 0;
};

}  // namespace platform::ui
