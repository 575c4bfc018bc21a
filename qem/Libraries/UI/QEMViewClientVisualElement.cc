#include "qem/Libraries/UI/QEMViewClientVisualElement.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Attachment {
  std::weak_ptr<const platform::ui::View> view;
  const platform::ui::View* address = nullptr;
  std::shared_ptr<HUVClientVisualElement> element;
  bool automaticTaps = false;
};

std::mutex gVisualElementMutex;
std::vector<Attachment> gAttachments;

// Under gVisualElementMutex. Entries of views that are gone are dropped, so a new view at
// a reused address starts clean.
Attachment* find(const platform::ui::View& view, bool create) {
  std::erase_if(gAttachments, [](const Attachment& a) { return a.view.expired(); });
  for (auto& a : gAttachments) {
    if (a.address == &view) return &a;
  }
  if (!create) return nullptr;
  Attachment a;
  a.address = &view;
  a.view = view.weak_from_this();
  if (a.view.expired()) return nullptr;  // not owned by a shared_ptr
  gAttachments.push_back(std::move(a));
  return &gAttachments.back();
}

}  // namespace

std::shared_ptr<HUVClientVisualElement> huv_clientVisualElement(const platform::ui::View& view) {
  std::lock_guard lock(gVisualElementMutex);
  auto* a = find(view, false);
  return a ? a->element : nullptr;
}

void huv_setClientVisualElement(platform::ui::View& view, std::shared_ptr<HUVClientVisualElement> element) {
  std::lock_guard lock(gVisualElementMutex);
  if (auto* a = find(view, true)) a->element = std::move(element);
}

void huv_enableAutomaticTapInteractions(platform::ui::View& view) {
  std::lock_guard lock(gVisualElementMutex);
  if (auto* a = find(view, true)) a->automaticTaps = true;
}

bool huv_automaticTapInteractionsEnabled(const platform::ui::View& view) {
  std::lock_guard lock(gVisualElementMutex);
  auto* a = find(view, false);
  return a && a->automaticTaps;
}
