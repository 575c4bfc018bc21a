#pragma once

// Visual-element logging of the meeting screens: elements are attached to
// views (mirroring the view tree) and their shown, hidden and interaction
// events are logged against the view's element.
// Threading: main thread (it reads the view tree).

#include <cstdint>
#include <memory>
#include <optional>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "logging/HUVVisualElements.h"
#include "orvandakit/Services/VisualElementLoggingService/API/VisualElementLog.h"
#include "platform/ui/View.h"

class VisualElementLoggingService {
 public:
  using ViewPtr = std::shared_ptr<platform::ui::View>;
  using Metadata = std::shared_ptr<const HUVVisualElementMetadata>;

  virtual ~VisualElementLoggingService() = default;
  virtual std::shared_ptr<HUVVisualElementParams> params(int32_t visualElementID) = 0;
  virtual std::shared_ptr<HUVVisualElementParams> rootParams(int32_t visualElementID, EUKAccountIDRef accountID) = 0;
  virtual void attachRoot(int32_t visualElementID, const ViewPtr& view, EUKAccountIDRef accountID,
                          Metadata metadata) = 0;
  virtual void attach(int32_t visualElementID, const ViewPtr& view, Metadata metadata) = 0;
  virtual void attach(int32_t visualElementID, int32_t index, const ViewPtr& view, Metadata metadata) = 0;
  // The element of |view| goes under the element of |parentView|, whatever
  // the view tree says.
  virtual void attachSyntheticParent(const ViewPtr& view, const ViewPtr& parentView) = 0;
  virtual void detach(const ViewPtr& view) = 0;
  virtual void logEvent(const VisualElementLog& log, const ViewPtr& view) = 0;
  virtual void logEvent(const VisualElementLog& log, const ViewPtr& view, const HUVClientVisualElement& element) = 0;

  // The calls the screens use most.
  void logVisualElement(int32_t visualElementID, const ViewPtr& view, EUKAccountIDRef parentAccount) {
    attachRoot(visualElementID, view, std::move(parentAccount), nullptr);
  }
  void logVisualElement(int32_t visualElementID, const ViewPtr& view) { attach(visualElementID, view, nullptr); }
  void logVisualElement(int32_t visualElementID, int32_t index, const ViewPtr& view) {
    attach(visualElementID, index, view, nullptr);
  }
  // Shown or hidden as the view is now; nothing for a view in no window.
  void logVisibility(const ViewPtr& view) {
    if (!view || !view->window()) return;
    logEvent(VisualElementLog::visibilityChange(view->isHidden() ? VisualElementLog::Visibility::hidden
                                                                 : VisualElementLog::Visibility::shown),
             view);
  }
};

SRL_API(VisualElementLoggingService, SRLScopeTypeApplication);
