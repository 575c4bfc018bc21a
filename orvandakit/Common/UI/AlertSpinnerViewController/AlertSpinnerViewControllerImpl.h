#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerView.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerViewController.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerViewControllerImplDeps.h"
#include "platform/ui/AnimationLayer.h"
#include "uikit/components/Dialog/ZUVDialogTransitionController.h"

// The alert spinner dialog, presented modally as a kit dialog (custom
// presentation that fades in, no dismissal by a tap outside).
class AlertSpinnerViewControllerImpl final : public platform::ui::ViewController, public AlertSpinnerViewController {
 public:
  static constexpr double kAdditionalSafeAreaInset = 16;
  static constexpr double kDialogScaleDuration = 0.25;
  static constexpr double kDialogElevation = 0;
  static constexpr double kResizeDuration = 0.15;
  static constexpr double kFadeInDuration = 0.3;

  explicit AlertSpinnerViewControllerImpl(std::shared_ptr<const AlertSpinnerViewControllerImplDeps> deps);
  const char* typeName() const override { return "AlertSpinnerViewControllerImpl"; }

  const std::optional<std::string>& loadingText() const override { return loadingText_; }
  void setLoadingText(std::optional<std::string> text) override;
  const std::function<void()>& onClose() const override { return onClose_; }
  void setOnClose(std::function<void()> onClose) override { onClose_ = std::move(onClose); }
  void showContentViewController(const platform::ui::ViewController::Ptr& child, bool animated) override;
  platform::ui::ViewController::Ptr viewController() override { return shared_from_this(); }

  // Hidden for the first half, then from transparent to opaque; made once.
  const std::shared_ptr<platform::ui::AnimationGroup>& fadeInAnimation();
  const std::shared_ptr<AlertSpinnerView>& alertSpinnerView();
  const std::shared_ptr<ZUVDialogTransitionController>& transitionController() const { return transitionController_; }

  void didTapCloseButton();

 protected:
  void loadView() override;
  void viewDidLoad() override;

 private:
  std::shared_ptr<platform::ui::AnimationGroup> fadeInAnimation_;
  std::optional<std::string> loadingText_;
  std::function<void()> onClose_;
  const std::shared_ptr<const AlertSpinnerViewControllerImplDeps> deps_;
  const std::shared_ptr<ColorScheme> colorScheme_;
  const std::shared_ptr<ZUVDialogTransitionController> transitionController_;
  std::shared_ptr<AlertSpinnerView> alertSpinnerView_;
};

template <>
struct SRLImplementationDeclaration<AlertSpinnerViewControllerImpl> {
  static constexpr char identifier[] = "AlertSpinnerViewControllerImpl_1523829_AlertSpinnerViewController";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeDirect;
  using APIs = SRLTypeList<AlertSpinnerViewController>;
  static std::shared_ptr<AlertSpinnerViewControllerImpl> make(
      const SRLFactoryContext<AlertSpinnerViewControllerImpl>& context);
};

class SRLBindingsModuleBuilder;
// Binds "AlertSpinnerViewController_API" and
// "AlertSpinnerViewControllerImplDeps_API" (a new object per lookup).
void AlertSpinnerViewControllerAddBindings(SRLBindingsModuleBuilder& builder);
