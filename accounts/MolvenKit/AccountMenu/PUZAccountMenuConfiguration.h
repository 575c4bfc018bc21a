#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "accounts/MolvenKit/AccountMenu/AccountMenuSessionDeps.h"
#include "platform/ui/Image.h"

// An item the caller adds to the account menu.
class PUZAccountMenuCustomItem {
 public:
  // The accessibility label starts as the title; the hint unset.
  PUZAccountMenuCustomItem(std::string title, platform::ui::Image::Ptr icon)
      : title_(title), icon_(std::move(icon)), accessibilityLabel_(std::move(title)) {}
  virtual ~PUZAccountMenuCustomItem() = default;
  const std::string& title() const { return title_; }
  const platform::ui::Image::Ptr& icon() const { return icon_; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
  const std::optional<std::string>& accessibilityHint() const { return accessibilityHint_; }
  void setAccessibilityHint(std::optional<std::string> hint) { accessibilityHint_ = std::move(hint); }

 private:
  std::string title_;
  platform::ui::Image::Ptr icon_;
  std::string accessibilityLabel_;
  std::optional<std::string> accessibilityHint_;
};

// The caller's custom items, by section.
class PUZAccountMenuCustomItemsDataSource {
 public:
  virtual ~PUZAccountMenuCustomItemsDataSource() = default;
  virtual int64_t numberOfCustomSections(const accounts_menu_deps::ViewControllerPtr& menu) = 0;
  virtual int64_t numberOfCustomItemsInSection(const accounts_menu_deps::ViewControllerPtr& menu, int64_t section) = 0;
  virtual std::shared_ptr<PUZAccountMenuCustomItem> customItemAtIndexPath(
      const accounts_menu_deps::ViewControllerPtr& menu, accounts_menu_deps::VIXIndexPath indexPath) = 0;
};

class PUZAccountMenuCustomItemsDelegate {
 public:
  virtual ~PUZAccountMenuCustomItemsDelegate() = default;
  virtual void performActionAtIndexPath(const accounts_menu_deps::ViewControllerPtr& menu,
                                        accounts_menu_deps::VIXIndexPath indexPath) = 0;
  // Optional: delegates that implement it answer true from
  // implementsWillDisplayCustomItemCell().
  virtual bool implementsWillDisplayCustomItemCell() const { return false; }
  virtual void willDisplayCustomItemCellAtIndexPath(const accounts_menu_deps::ViewControllerPtr&,
                                                    accounts_menu_deps::VIXIndexPath) {}
};

// Restricts which accounts the menu offers (read by the account-menu library).
class PUZAccountRestrictionsSource {
 public:
  virtual ~PUZAccountRestrictionsSource() = default;
};

// How a caller wants the menu: flavour and its own items. Copies keep the
// same (weak) references.
class PUZAccountMenuConfiguration {
 public:
  uint64_t flavor = 0;  // 0 standard; any other value makes the menu collapsible
  std::weak_ptr<PUZAccountMenuCustomItemsDataSource> customItemsDataSource;
  std::weak_ptr<PUZAccountMenuCustomItemsDelegate> customItemsDelegate;
  std::weak_ptr<PUZAccountRestrictionsSource> accountRestrictionsSource;

  std::shared_ptr<PUZAccountMenuConfiguration> copy() const {
    return std::make_shared<PUZAccountMenuConfiguration>(*this);
  }
};

namespace accounts_menu_deps {
// The library-side wrapper of the caller's restrictions source.
class PUZVIXAccountRestrictionsSource : public VIXAccountRestrictionsSource {
 public:
  explicit PUZVIXAccountRestrictionsSource(std::weak_ptr<PUZAccountRestrictionsSource> source)
      : source_(std::move(source)) {}
  std::shared_ptr<PUZAccountRestrictionsSource> source() const { return source_.lock(); }

 private:
  std::weak_ptr<PUZAccountRestrictionsSource> source_;
};
}  // namespace accounts_menu_deps

// Library-side wrappers of the caller's data source and delegate; both hold
// the caller's objects weakly.
class PUZVIXAccountMenuCustomItemsDataSource : public accounts_menu_deps::VIXAccountMenuCustomItemsDataSource {
 public:
  static constexpr int64_t kCustomItemType = 3;
  explicit PUZVIXAccountMenuCustomItemsDataSource(std::weak_ptr<PUZAccountMenuCustomItemsDataSource> dataSource)
      : dataSource_(std::move(dataSource)) {}
  int64_t numberOfCustomSectionsForAccountMenuViewController(const accounts_menu_deps::ViewControllerPtr& menu) override;
  int64_t numberOfCustomItemsInSectionAtIndex(const accounts_menu_deps::ViewControllerPtr& menu,
                                              int64_t section) override;
  std::shared_ptr<accounts_menu_deps::VIXAccountMenuCustomItem> customItemAtIndexPath(
      const accounts_menu_deps::ViewControllerPtr& menu, accounts_menu_deps::VIXIndexPath indexPath) override;

 private:
  std::weak_ptr<PUZAccountMenuCustomItemsDataSource> dataSource_;
};

class PUZVIXAccountMenuCustomItemsDelegate : public accounts_menu_deps::VIXAccountMenuCustomItemsDelegate {
 public:
  explicit PUZVIXAccountMenuCustomItemsDelegate(std::weak_ptr<PUZAccountMenuCustomItemsDelegate> delegate)
      : delegate_(std::move(delegate)) {}
  void performActionAtIndexPath(const accounts_menu_deps::ViewControllerPtr& menu,
                                accounts_menu_deps::VIXIndexPath indexPath) override;
  void willDisplayCustomItemCellAtIndexPath(const accounts_menu_deps::ViewControllerPtr& menu,
                                            accounts_menu_deps::VIXIndexPath indexPath) override;

 private:
  std::weak_ptr<PUZAccountMenuCustomItemsDelegate> delegate_;
};
