#pragma once

#include <memory>

#include "logging/HUVVisualElements.h"
#include "platform/ui/View.h"

// The interaction-logging element attached to a view, and automatic logging
// of taps on it. Views do not own their element's logging; the attachment
// lasts as long as the view.

std::shared_ptr<HUVClientVisualElement> huv_clientVisualElement(const platform::ui::View& view);
void huv_setClientVisualElement(platform::ui::View& view, std::shared_ptr<HUVClientVisualElement> element);
void huv_enableAutomaticTapInteractions(platform::ui::View& view);
bool huv_automaticTapInteractionsEnabled(const platform::ui::View& view);
