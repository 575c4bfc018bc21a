#pragma once

// Until the visual-element logging subsystem lands: the least service. It
// keeps the element attached to each view (the views are held weakly) and
// writes shown, hidden and interaction events through the account's event
// handler, each event naming its element and the element ids of its
// ancestors (synthetic parent first, else the nearest view above with an
// element).
// Threading: main thread.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "orvandakit/Services/VisualElementLoggingService/API/VisualElementLoggingService.h"

class VisualElementLoggingServiceImpl : public VisualElementLoggingService {
 public:
  explicit VisualElementLoggingServiceImpl(std::shared_ptr<HUVTreeBasedEventHandler> eventHandler);

  std::shared_ptr<HUVVisualElementParams> params(int32_t visualElementID) override;
  std::shared_ptr<HUVVisualElementParams> rootParams(int32_t visualElementID, EUKAccountIDRef accountID) override;
  void attachRoot(int32_t visualElementID, const ViewPtr& view, EUKAccountIDRef accountID, Metadata metadata) override;
  void attach(int32_t visualElementID, const ViewPtr& view, Metadata metadata) override;
  void attach(int32_t visualElementID, int32_t index, const ViewPtr& view, Metadata metadata) override;
  void attachSyntheticParent(const ViewPtr& view, const ViewPtr& parentView) override;
  void detach(const ViewPtr& view) override;
  void logEvent(const VisualElementLog& log, const ViewPtr& view) override;
  void logEvent(const VisualElementLog& log, const ViewPtr& view, const HUVClientVisualElement& element) override;

  // The element attached to |view|, if any.
  std::shared_ptr<HUVVisualElementParams> visualElementParams(const ViewPtr& view);
  // The element ids from |view|'s element up to the root.
  std::vector<int32_t> elementPath(const ViewPtr& view);

 private:
  struct Attachment {
    std::weak_ptr<platform::ui::View> view;
    std::shared_ptr<HUVVisualElementParams> params;
    std::optional<int32_t> index;
    std::weak_ptr<platform::ui::View> syntheticParent;
  };

  void store(const ViewPtr& view, std::shared_ptr<HUVVisualElementParams> params, std::optional<int32_t> index,
             const Metadata& metadata);
  Attachment* attachmentOf(const platform::ui::View* view);
  void send(const VisualElementLog& log, const HUVVisualElementParams& params, std::optional<int32_t> index,
            const std::vector<int32_t>& path);

  std::shared_ptr<HUVTreeBasedEventHandler> eventHandler_;
  std::map<const platform::ui::View*, Attachment> attachments_;
};
