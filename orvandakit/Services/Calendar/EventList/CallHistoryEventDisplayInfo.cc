#include "orvandakit/Services/Calendar/EventList/CallHistoryEventDisplayInfo.h"

namespace {

std::string displayInfoMeetingCode(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  while (!path.empty() && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CallHistoryEventDisplayInfo::CallHistoryEventDisplayInfo(const CallHistoryEvent& event, const std::string& meetingURL,
                                                         CallHistoryEventDisplayType type)
    : meetingCode(displayInfoMeetingCode(meetingURL)),
      meetingType(std::move(type)),
      joinDate(event.joinDate()),
      endDate(event.endDate()),
      isEncryptionEnabled(event.isEncryptionEnabled()) {
  title = meetingCode;
}
