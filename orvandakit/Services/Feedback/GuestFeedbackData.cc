#include "orvandakit/Services/Feedback/GuestFeedbackData.h"

#include <cctype>
#include <cstdio>
#include <ctime>

std::string FeedbackJSONEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string FeedbackDeviceListText(const std::vector<FeedbackDevice>& devices) {
  std::string out = "[";
  for (size_t i = 0; i < devices.size(); ++i) {
    if (i > 0) out += ",";
    out += "{";
    const auto& members = devices[i].members;
    for (size_t m = 0; m < members.size(); ++m) {
      if (m > 0) out += ",";
      out += "\"" + FeedbackJSONEscaped(members[m].first) + "\":\"" + FeedbackJSONEscaped(members[m].second) + "\"";
    }
    out += "}";
  }
  return out + "]";
}

std::string FeedbackUUIDSetText(const std::set<std::string>& uuids) {
  std::string out = "[";
  bool first = true;
  for (const auto& uuid : uuids) {
    if (!first) out += ", ";
    first = false;
    for (const char c : uuid) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out + "]";
}

std::string FeedbackRecentImpressionsText(
    const std::vector<FeedbackImpression>& impressions,
    const std::function<std::string(std::chrono::system_clock::time_point)>& formatTime) {
  std::string out = "[";
  std::optional<std::string> lastTime;
  for (size_t i = 0; i < impressions.size(); ++i) {
    if (i > 0) out += ",";
    std::string time = formatTime(impressions[i].date);
    if (lastTime && *lastTime == time) {
      time.clear();
    } else {
      lastTime = time;
    }
    out += std::to_string(impressions[i].code) + "@" + time;
  }
  return out + "]";
}

std::string FeedbackTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

const char* FeedbackRecordPermissionText(uint64_t permission) {
  switch (permission) {
    case kFeedbackRecordPermissionUndetermined:
      return "undetermined";
    case kFeedbackRecordPermissionGranted:
      return "granted";
    case kFeedbackRecordPermissionDenied:
      return "denied";
    default:
      return "unknown";
  }
}

namespace {

const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace

std::map<std::string, std::string> GuestFeedbackTable(
    const GuestFeedbackSnapshot& snapshot,
    const std::function<std::string(std::chrono::system_clock::time_point)>& formatTime) {
  std::map<std::string, std::string> table = snapshot.recentCallValues;
  table["currentCallStatus"] =
      snapshot.call ? std::string(CallContextStatusName(snapshot.call->status)) : std::string("none");
  table["audioInputs"] = FeedbackDeviceListText(snapshot.audioInputs);
  table["audioOutputs"] = FeedbackDeviceListText(snapshot.audioOutputs);
  table["videoInputs"] = FeedbackDeviceListText(snapshot.videoInputs);
  if (const auto& session = snapshot.audioSession) {
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.2f", static_cast<double>(session->systemAudioVolume));
    table["systemAudioVolume"] = volume;
    table["audioSessionCategory"] = session->category;
    table["audioSessionCategoryOptions"] = std::to_string(session->categoryOptions);
    table["audioSessionMode"] = session->mode;
    table["isOtherAudioPlaying"] = BoolText(session->isOtherAudioPlaying);
    table["audioState"] = session->audioState;
    table["recordPermission"] = FeedbackRecordPermissionText(session->recordPermission);
    table["isRtcAudioEnabled"] = BoolText(session->isRtcAudioEnabled);
    table["wasQueuedCall"] = BoolText(session->wasQueuedCall);
    table["callKitActiveCalls"] = FeedbackUUIDSetText(session->callKitActiveCalls);
    table["callKitPendingCalls"] = FeedbackUUIDSetText(session->callKitPendingCalls);
  }
  table["masShard"] = snapshot.masShard;
  table["kvozShard"] = snapshot.kvozShard;
  table["mediaRouterKey"] = snapshot.mediaRouterShard;
  table["recentImpressions"] = FeedbackRecentImpressionsText(snapshot.impressions, formatTime);
  table["appChannel"] = snapshot.appChannel;
  if (const auto& call = snapshot.call) {
    table["hasBreakoutSession"] = BoolText(call->hasBreakoutSession);
    if (call->currentBreakoutSessionID) {
      table["currentBreakoutSessionID"] = *call->currentBreakoutSessionID;
    } else {
      table.erase("currentBreakoutSessionID");
    }
    table["joinedAsCompanion"] = BoolText(call->joinedAsCompanion);
  } else {
    table["hasBreakoutSession"] = "false";
    table["currentBreakoutSessionID"] = "none";
  }
  table["arePronounsMilestone1Enabled"] = BoolText(snapshot.arePronounsMilestone1Enabled);
  return table;
}
