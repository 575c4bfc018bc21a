#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/LinkOpener/LinkOpener.h"
#include "orvandakit/Services/VisualElementLoggingService/API/VisualElementLoggingService.h"
#include "orvandakit/UI/Trampoline/TrampolineViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/ViewController.h"
#include "uikit/components/Button/ZUVButton.h"

// The new-app promotion screen. The variant is read from the account's
// experiment "isTrampolineForced" when the views are built (while the view
// loads); impressions read it when they are logged.
class TrampolineViewControllerImpl final : public platform::ui::ViewController, public TrampolineViewController {
 public:
  enum Impression : int32_t {
    kShown = 9895,
    kShownUnskippable = 9896,
    kWillDisappear = 9897,
    kGetItNowTapped = 9898,
    kGetItNowTappedUnskippable = 9899,
  };
  enum VisualElement : int32_t {
    kRootElement = 165589,
    kGetItNowElement = 165590,
    kMaybeLaterElement = 166390,
  };
  static constexpr char kImageName[] = "qav_trampoline";

  // |linkOpener| opens the store page.
  TrampolineViewControllerImpl(EUKAccountIDRef accountID, std::shared_ptr<ColorScheme> colorScheme,
                               std::shared_ptr<TUOExperimentsService> experimentsService,
                               std::shared_ptr<ImpressionService> impressionService,
                               std::shared_ptr<VisualElementLoggingService> visualElementLoggingService,
                               std::shared_ptr<LinkOpener> linkOpener);
  const char* typeName() const override { return "TrampolineViewControllerImpl"; }

  std::shared_ptr<TrampolineViewControllerDelegate> delegate() const override { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TrampolineViewControllerDelegate> delegate) override {
    delegate_ = std::move(delegate);
  }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
  void viewDidLayoutSubviews() override;

  void didTapGetItNowButton();
  void didTapMaybeLaterButton();

  // The views, each built on first use.
  const std::shared_ptr<platform::ui::ImageView>& trampolinePromo();
  const std::shared_ptr<platform::ui::Label>& titleLabel();
  const std::shared_ptr<platform::ui::Label>& descriptionLabel();
  const std::shared_ptr<platform::ui::StackView>& infoView();
  const std::shared_ptr<platform::ui::ScrollView>& scrollView();
  const platform::ui::View::Ptr& contentView();
  const std::shared_ptr<ZUVButton>& getItNowButton();
  const std::shared_ptr<ZUVButton>& maybeLaterButton();
  const std::shared_ptr<platform::ui::StackView>& buttonsView();
  const std::shared_ptr<platform::ui::StackView>& infoAndButtonsView();
  const std::shared_ptr<platform::ui::StackView>& stackView();
  const std::shared_ptr<platform::ui::Label>& footerLabel();
  const platform::ui::View::Ptr& footerView();
  // Whether footerLabel() was ever built (it is only in the variant that
  // cannot be skipped).
  bool hasBuiltFooterLabel() const { return static_cast<bool>(footerLabel_); }
  const std::optional<std::string>& appName();

 private:
  bool isForced() const;
  std::shared_ptr<ZUVButton> makeButton(const std::string& title);
  void setUpConstraints();
  void activateStackViewConstraints();
  void updateLayoutForVerticalSizeClass();
  void openStorePage();
  void dismissPromotion();

  std::weak_ptr<TrampolineViewControllerDelegate> delegate_;
  const EUKAccountIDRef accountID_;
  const std::shared_ptr<ColorScheme> colorScheme_;
  const std::shared_ptr<VisualElementLoggingService> visualElementLoggingService_;
  const std::shared_ptr<TUOExperimentsService> experimentsService_;
  const std::shared_ptr<ImpressionReporter> impressionReporter_;
  const std::shared_ptr<LinkOpener> linkOpener_;

  std::shared_ptr<platform::ui::ImageView> trampolinePromo_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> descriptionLabel_;
  std::shared_ptr<platform::ui::StackView> infoView_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  platform::ui::View::Ptr contentView_;
  std::shared_ptr<ZUVButton> getItNowButton_;
  std::shared_ptr<ZUVButton> maybeLaterButton_;
  std::shared_ptr<platform::ui::StackView> buttonsView_;
  std::shared_ptr<platform::ui::StackView> infoAndButtonsView_;
  std::shared_ptr<platform::ui::StackView> stackView_;
  std::shared_ptr<platform::ui::Label> footerLabel_;
  platform::ui::View::Ptr footerView_;
  std::optional<std::optional<std::string>> appName_;
  // The edge constraints of stackView, made again when the layout turns.
  std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> stackViewConstraints_;
};

template <>
struct SRLImplementationDeclaration<TrampolineViewControllerImpl> {
  static constexpr char implementationName[] = "TrampolineViewControllerImpl";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount;
  static constexpr SRLLifetime lifetime = SRLLifetimeDirect;
  using APIs = SRLTypeList<TrampolineViewController>;
  static std::shared_ptr<TrampolineViewControllerImpl> make(
      const SRLFactoryContext<TrampolineViewControllerImpl>& context);
};

class SRLBindingsModuleBuilder;
// Binds "TrampolineViewController_API" (a new screen per lookup).
void TrampolineViewControllerAddBindings(SRLBindingsModuleBuilder& builder);
