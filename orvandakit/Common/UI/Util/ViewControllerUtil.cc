#include "orvandakit/Common/UI/Util/ViewControllerUtil.h"

#include "platform/ui/LayoutGuide.h"
#include "platform/ui/render/Renderer.h"

using platform::ui::ViewController;

void ViewControllerAddChild(ViewController& parent, const ViewController::Ptr& child) {
  parent.addChild(child);
  parent.view()->addSubview(child->view());
  child->didMoveToParent(&parent);
}

void ViewControllerRemoveFromParent(ViewController& child) {
  if (!child.parent()) return;
  child.willMoveToParent(nullptr);
  child.view()->removeFromSuperview();
  child.removeFromParent();
}

void ViewControllerConfigureSheet(ViewController& controller, std::vector<platform::ui::SheetDetent> detents) {
  auto sheet = controller.sheetPresentationController();
  if (!sheet) return;
  sheet->setDetents(std::move(detents));
  controller.view()->setAccessibilityViewIsModal(true);
  sheet->setPrefersScrollingExpandsWhenScrolledToEdge(false);
}

std::shared_ptr<platform::ui::ImageView> ViewSnapshotImageView(platform::ui::View& view, bool afterScreenUpdates) {
  if (afterScreenUpdates) view.layoutIfNeeded();
  auto imageView = std::make_shared<platform::ui::ImageView>(platform::ui::render::renderViewImage(view));
  imageView->setFrame(platform::ui::Rect{{}, view.bounds().size});
  return imageView;
}

platform::ui::LayoutXAxisAnchor ViewSafeLeadingAnchor(const platform::ui::View& view) {
  return view.safeAreaLayoutGuide()->leadingAnchor();
}
platform::ui::LayoutXAxisAnchor ViewSafeTrailingAnchor(const platform::ui::View& view) {
  return view.safeAreaLayoutGuide()->trailingAnchor();
}
platform::ui::LayoutYAxisAnchor ViewSafeTopAnchor(const platform::ui::View& view) {
  return view.safeAreaLayoutGuide()->topAnchor();
}
platform::ui::LayoutYAxisAnchor ViewSafeBottomAnchor(const platform::ui::View& view) {
  return view.safeAreaLayoutGuide()->bottomAnchor();
}
platform::ui::LayoutDimension ViewSafeWidthAnchor(const platform::ui::View& view) {
  return view.safeAreaLayoutGuide()->widthAnchor();
}
platform::ui::LayoutDimension ViewSafeHeightAnchor(const platform::ui::View& view) {
  return view.safeAreaLayoutGuide()->heightAnchor();
}
