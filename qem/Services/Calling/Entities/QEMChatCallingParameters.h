#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kQEMChatCallingErrorDomain = "QEMChatCallingErrorDomain";
inline constexpr long kQEMChatCallingErrorCodeInvalidParameters = 1;

// The call a chat conversation asks for, carried in the query of a meeting
// link: "p" inviter, "ci" conversation, "ac" call type, "jf" join flow, "hs"
// start action, "mk" meeting code.
class QEMChatCallingParameters {
 public:
  QEMChatCallingParameters(int64_t callType, std::string inviterTumoID, std::string conversationID)
      : QEMChatCallingParameters(callType, std::move(inviterTumoID), std::move(conversationID), 0, 0, std::nullopt) {}
  QEMChatCallingParameters(int64_t callType, std::string inviterTumoID, std::string conversationID, int64_t joinFlow,
                           int32_t startAction, std::optional<std::string> meetingCode)
      : inviterTumoID_(std::move(inviterTumoID)),
        conversationID_(std::move(conversationID)),
        callType_(callType),
        joinFlow_(joinFlow),
        startAction_(startAction),
        meetingCode_(std::move(meetingCode)) {}

  const std::string& inviterTumoID() const { return inviterTumoID_; }
  const std::string& conversationID() const { return conversationID_; }
  int64_t callType() const { return callType_; }
  int64_t joinFlow() const { return joinFlow_; }
  int32_t startAction() const { return startAction_; }
  const std::optional<std::string>& meetingCode() const { return meetingCode_; }

  // The percent-encoded query: "p" and "ci" always, "ac", "jf" and "hs" when
  // non-zero, "mk" when non-empty. nullopt (logged) when the inviter or the
  // conversation is empty or a number is negative.
  std::optional<std::string> encodeToQueryString() const;

  // Parameters read from a query, plain or percent-encoded (valid escapes are
  // decoded, other text is taken as written); numbers are read as a string's
  // integer value (0 when not a number, negatives kept); unknown items are
  // logged and skipped. nullptr (logged) when the inviter or the conversation
  // is missing or empty, when a known item appears twice, or when the start
  // action does not fit 32 bits.
  static std::shared_ptr<const QEMChatCallingParameters> decodeFromQueryString(std::string_view query);

 private:
  const std::string inviterTumoID_;
  const std::string conversationID_;
  const int64_t callType_;
  const int64_t joinFlow_;
  const int32_t startAction_;
  const std::optional<std::string> meetingCode_;
};
