#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/ApplicationTypes.h"
#include "platform/ui/Image.h"
#include "qem/Services/Promotions/QEMPromotionID.h"

// One action of a promotion: a title and what it does.
class QEMPromotionAction {
 public:
  using Block = std::function<void()>;
  QEMPromotionAction(std::string title, Block executeBlock)
      : title_(std::move(title)), executeBlock_(std::move(executeBlock)) {}

  // "QEMCommonDismiss" of table "QEMCommon"; does nothing.
  static std::shared_ptr<QEMPromotionAction> dismiss();
  // "QEMPromotionUIActionSettings" of table "QEMPromotionUIService"; opens
  // |url| through the application when one is given.
  static std::shared_ptr<QEMPromotionAction> openSettingsWithURL(std::optional<platform::app::URL> url);
  // Requests camera (bit 1), contacts (2), microphone (4) and photos (8)
  // permission, in that order, for every bit set, through the permission
  // services that are bound.
  static std::shared_ptr<QEMPromotionAction> requestPermissions(uint64_t permissions, std::string title);

  const std::string& title() const { return title_; }
  void execute() const {
    if (executeBlock_) executeBlock_();
  }

 private:
  std::string title_;
  Block executeBlock_;
};

// The content of a promotion. Immutable; title and actions are never empty.
class QEMPromotion {
 public:
  // An empty title becomes "" with a FAULT line; no actions become one
  // dismiss action with a FAULT line.
  QEMPromotion(QEMPromotionIDRef promotionID, std::optional<std::string> title, platform::ui::Image::Ptr icon,
               std::optional<std::string> subtitle, std::optional<std::string> details,
               std::vector<std::shared_ptr<QEMPromotionAction>> actions);

  const QEMPromotionIDRef& promotionID() const { return promotionID_; }
  const std::string& title() const { return title_; }
  const platform::ui::Image::Ptr& icon() const { return icon_; }
  const std::optional<std::string>& subtitle() const { return subtitle_; }
  const std::optional<std::string>& details() const { return details_; }
  const std::vector<std::shared_ptr<QEMPromotionAction>>& actions() const { return actions_; }

 private:
  QEMPromotionIDRef promotionID_;
  std::string title_;
  platform::ui::Image::Ptr icon_;
  std::optional<std::string> subtitle_;
  std::optional<std::string> details_;
  std::vector<std::shared_ptr<QEMPromotionAction>> actions_;
};
