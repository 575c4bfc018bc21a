#include "orvandakit/Services/VisualElementLoggingService/Implementation/VisualElementLoggingServiceImpl.h"

#include <google/protobuf/struct.pb.h>

#include <set>
#include <utility>

#include "orvandakit/Common/Log/OrvandaLog.h"

namespace {

const char* visualElementEventName(const VisualElementLog& log) {
  if (const auto* visibility = std::get_if<VisualElementLog::Visibility>(&log.value)) {
    return *visibility == VisualElementLog::Visibility::shown ? "shown" : "hidden";
  }
  switch (std::get<VisualElementLog::Interaction>(log.value)) {
    case VisualElementLog::Interaction::tap:
      return "tap";
    case VisualElementLog::Interaction::toggleOn:
      return "toggleOn";
    case VisualElementLog::Interaction::toggleOff:
      return "toggleOff";
  }
  return "unknown";
}

}  // namespace

VisualElementLoggingServiceImpl::VisualElementLoggingServiceImpl(std::shared_ptr<HUVTreeBasedEventHandler> eventHandler)
    : eventHandler_(std::move(eventHandler)) {}

std::shared_ptr<HUVVisualElementParams> VisualElementLoggingServiceImpl::params(int32_t visualElementID) {
  return HUVVisualElementParams::paramsWithVisualElementID(visualElementID);
}

std::shared_ptr<HUVVisualElementParams> VisualElementLoggingServiceImpl::rootParams(int32_t visualElementID,
                                                                                   EUKAccountIDRef accountID) {
  return HUVVisualElementParams::paramsWithRootVisualElementID(visualElementID, std::move(accountID));
}

void VisualElementLoggingServiceImpl::attachRoot(int32_t visualElementID, const ViewPtr& view,
                                                 EUKAccountIDRef accountID, Metadata metadata) {
  store(view, rootParams(visualElementID, std::move(accountID)), std::nullopt, metadata);
}

void VisualElementLoggingServiceImpl::attach(int32_t visualElementID, const ViewPtr& view, Metadata metadata) {
  store(view, params(visualElementID), std::nullopt, metadata);
}

void VisualElementLoggingServiceImpl::attach(int32_t visualElementID, int32_t index, const ViewPtr& view,
                                             Metadata metadata) {
  store(view, params(visualElementID), index, metadata);
}

void VisualElementLoggingServiceImpl::store(const ViewPtr& view, std::shared_ptr<HUVVisualElementParams> params,
                                            std::optional<int32_t> index, const Metadata& metadata) {
  if (!view) return;
  if (metadata) params->addMetadata(metadata);
  // Views that went away leave their entries behind; drop them here so the
  // map never outgrows the live tree (and a reused address starts clean).
  std::erase_if(attachments_, [](const auto& entry) { return entry.second.view.expired(); });
  attachments_[view.get()] = Attachment{view, std::move(params), index, {}};
}

void VisualElementLoggingServiceImpl::attachSyntheticParent(const ViewPtr& view, const ViewPtr& parentView) {
  if (!view) return;
  if (Attachment* attachment = attachmentOf(view.get())) attachment->syntheticParent = parentView;
}

void VisualElementLoggingServiceImpl::detach(const ViewPtr& view) {
  if (view) attachments_.erase(view.get());
}

VisualElementLoggingServiceImpl::Attachment* VisualElementLoggingServiceImpl::attachmentOf(
    const platform::ui::View* view) {
  auto it = attachments_.find(view);
  if (it == attachments_.end()) return nullptr;
  if (it->second.view.expired()) {
    attachments_.erase(it);
    return nullptr;
  }
  return &it->second;
}

std::shared_ptr<HUVVisualElementParams> VisualElementLoggingServiceImpl::visualElementParams(const ViewPtr& view) {
  const Attachment* attachment = view ? attachmentOf(view.get()) : nullptr;
  return attachment ? attachment->params : nullptr;
}

std::vector<int32_t> VisualElementLoggingServiceImpl::elementPath(const ViewPtr& view) {
  std::vector<int32_t> path;
  std::set<const platform::ui::View*> visited;  // a synthetic parent may close a loop
  ViewPtr current = view;
  while (current && visited.insert(current.get()).second) {
    const Attachment* attachment = attachmentOf(current.get());
    if (attachment) {
      path.push_back(attachment->params->visualElementID());
      if (attachment->params->isRoot()) break;
      if (auto synthetic = attachment->syntheticParent.lock()) {
        current = synthetic;
        continue;
      }
    }
    current = current->superview();
  }
  return path;
}

void VisualElementLoggingServiceImpl::logEvent(const VisualElementLog& log, const ViewPtr& view) {
  const Attachment* attachment = view ? attachmentOf(view.get()) : nullptr;
  if (!attachment) {
    orvandakit::Log::error("VisualElementLoggingService: No visual element attached to the view.");
    return;
  }
  const auto params = attachment->params;
  const auto index = attachment->index;
  send(log, *params, index, elementPath(view));
}

void VisualElementLoggingServiceImpl::logEvent(const VisualElementLog& log, const ViewPtr& view,
                                               const HUVClientVisualElement& element) {
  if (!element.params()) {
    orvandakit::Log::error("VisualElementLoggingService: No visual element given.");
    return;
  }
  std::vector<int32_t> path{element.params()->visualElementID()};
  if (view) {
    for (int32_t id : elementPath(view)) path.push_back(id);
  }
  send(log, *element.params(), std::nullopt, path);
}

void VisualElementLoggingServiceImpl::send(const VisualElementLog& log, const HUVVisualElementParams& params,
                                           std::optional<int32_t> index, const std::vector<int32_t>& path) {
  if (!eventHandler_ || !eventHandler_->transport()) return;
  auto event = std::make_shared<google::protobuf::Struct>();
  auto& fields = *event->mutable_fields();
  fields["event"].set_string_value(visualElementEventName(log));
  fields["visualElementID"].set_number_value(params.visualElementID());
  if (index) fields["index"].set_number_value(*index);
  auto* ancestry = fields["path"].mutable_list_value();
  for (int32_t id : path) ancestry->add_values()->set_number_value(id);

  std::shared_ptr<google::protobuf::Message> extension;
  if (auto* provider = dynamic_cast<HUVLogExtensionProvider*>(eventHandler_.get())) {
    extension = provider->logExtensionMessageForSideChannels(params.sideChannels());
  }
  eventHandler_->transport()->sendClientVisualElementsProto(std::move(event), std::move(extension));
}
