#pragma once

// Reading a contributor request off the local device record, and the
// request dialog's message.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/text/AttributedString.h"

namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
}

namespace contributor_request {

// A joined viewer with a pending request to become a contributor.
bool isJoinedViewerWithPendingContributorRequest(const zintra::rtc::meetings::v1::MeetingDevice& device);

// The operations still waiting for the user's acknowledgement, in record order.
std::vector<int32_t> pendingAcknowledgements(const zintra::rtc::meetings::v1::MeetingDevice& device);

// The body in the dialog font and |bodyColor|, then, when |streamingNotice|
// has text, two line feeds and the notice in |noticeColor|.
platform::ui::AttributedString dialogMessage(const std::optional<std::string>& streamingNotice,
                                             const platform::ui::Color& bodyColor,
                                             const platform::ui::Color& noticeColor);

}  // namespace contributor_request
