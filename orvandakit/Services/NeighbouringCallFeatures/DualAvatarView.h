#pragma once

#include <memory>

#include "orvandakit/Services/NeighbouringCallFeatures/Neighbours.h"
#include "orvandakit/Services/NeighbouringCallFeatures/ShapeLayer.h"
#include "platform/ui/View.h"

// Two overlapping avatars of the participants layout: the second overlaps
// the first by 4 points, and the first is cut away around the second with a
// 2-point gap.
class DualAvatarView : public platform::ui::View {
 public:
  using UpdateableAvatarView = neighbouring_features_deps::UpdateableAvatarView;

  struct Constants {
    static double avatarSide() { return 32; }
    static double gap() { return 2; }
    static double overlap() { return 4; }
  };

  // A row of views laid out side by side with their own sizes, centred on
  // the cross axis, pinned to its superview's edges.
  class StackView : public platform::ui::View {
   public:
    const char* typeName() const override { return "StackView"; }
    void addArrangedSubview(const platform::ui::View::Ptr& view);
    const std::vector<platform::ui::View::Ptr>& arrangedSubviews() const { return arranged_; }
    double spacing() const { return spacing_; }
    void setSpacing(double spacing) { spacing_ = spacing; }
    void layoutSubviews() override;

   private:
    std::vector<platform::ui::View::Ptr> arranged_;
    double spacing_ = 0;
  };

  DualAvatarView(std::shared_ptr<UpdateableAvatarView> firstAvatarView,
                 std::shared_ptr<UpdateableAvatarView> secondAvatarView);
  static std::shared_ptr<DualAvatarView> create(std::shared_ptr<UpdateableAvatarView> firstAvatarView,
                                                std::shared_ptr<UpdateableAvatarView> secondAvatarView);

  const char* typeName() const override { return "DualAvatarView"; }

  const std::shared_ptr<UpdateableAvatarView>& firstAvatarView() const { return firstAvatarView_; }
  const std::shared_ptr<UpdateableAvatarView>& secondAvatarView() const { return secondAvatarView_; }
  // The first avatar's mask (its layer coordinates), made on first use.
  const ShapeLayer& firstAvatarMask();
  std::shared_ptr<StackView> stackView();

  void layoutSubviews() override;

 private:
  void setUp();

  const std::shared_ptr<UpdateableAvatarView> firstAvatarView_;
  const std::shared_ptr<UpdateableAvatarView> secondAvatarView_;
  std::unique_ptr<ShapeLayer> firstAvatarMask_;
  std::shared_ptr<StackView> stackView_;
};
