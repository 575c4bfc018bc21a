#include "qem/Libraries/UI/QEMScrollToTop.h"

#include "platform/ui/ScrollView.h"

bool qem_scrollToTop(platform::ui::ViewController& controller) { return qem_scrollToTopView(controller.view()); }

bool qem_scrollToTopView(const std::shared_ptr<platform::ui::View>& view) {
  if (!view) return false;
  if (auto scrollView = std::dynamic_pointer_cast<platform::ui::ScrollView>(view)) {
    auto offset = scrollView->contentOffset();
    scrollView->setContentOffset({offset.x, -scrollView->adjustedContentInset().top}, true);
    return true;
  }
  for (const auto& subview : view->subviews()) {
    if (qem_scrollToTopView(subview)) return true;
  }
  return false;
}
