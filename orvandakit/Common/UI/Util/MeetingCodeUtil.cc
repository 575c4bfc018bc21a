#include "orvandakit/Common/UI/Util/MeetingCodeUtil.h"

namespace {
std::string meetingCodeWithout(std::string_view code, char separator) {
  std::string out;
  out.reserve(code.size());
  for (char c : code) {
    if (c == separator) continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}
}  // namespace

std::string MeetingCodeUtil::removingDashes(std::string_view code) { return meetingCodeWithout(code, '-'); }
std::string MeetingCodeUtil::removingSpaces(std::string_view code) { return meetingCodeWithout(code, ' '); }

bool MeetingCodeUtil::isSameMeeting(std::string_view a, std::string_view b) {
  return removingDashes(a) == removingDashes(b) || removingSpaces(a) == removingSpaces(b);
}
