#include "orvandakit/Common/UI/Util/ViewEvents.h"

#include "app/PubSub/PSObject.h"

void ViewPublishEventUpHierarchy(platform::ui::View& view, const PSEventRef& event) {
  if (!event) return;
  // Each superview is held while it publishes: a subscriber may take views
  // out of the hierarchy.
  std::shared_ptr<platform::ui::View> held = view.weak_from_this().lock();
  for (platform::ui::View* level = &view; level;) {
    if (auto* publisher = dynamic_cast<PSObject*>(level)) publisher->publishEvent(event);
    held = level->superview();
    level = held.get();
  }
}
