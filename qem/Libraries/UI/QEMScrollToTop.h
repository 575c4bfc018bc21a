#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// Scrolls the first scroll view found in the controller's view (depth first)
// to its top. Returns whether one was found.
bool qem_scrollToTop(platform::ui::ViewController& controller);
bool qem_scrollToTopView(const std::shared_ptr<platform::ui::View>& view);
