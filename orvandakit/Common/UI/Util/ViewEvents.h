#pragma once

#include "app/PubSub/PSEvent.h"
#include "platform/ui/View.h"

// Publishes |event| on the bus with |view| as publisher, then with each of
// its superviews up to the top of the hierarchy. Views take part on the bus
// by also deriving from PSObject; others are passed over.
void ViewPublishEventUpHierarchy(platform::ui::View& view, const PSEventRef& event);
