#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/ApplicationTypes.h"

class QEMCallingUtmParameter;

// What a call is placed for. The calling service accepts exactly the four
// classes below and fails any other.
class QEMCallingResolveInfo {
 public:
  virtual ~QEMCallingResolveInfo() = default;
};

// A person to call. Every field may be changed until the contact is handed on.
class QEMCallingContact {
 public:
  explicit QEMCallingContact(std::optional<std::string> tumoID) : tumoID_(std::move(tumoID)) {}

  const std::optional<std::string>& tumoID() const { return tumoID_; }
  void setTumoID(std::optional<std::string> v) { tumoID_ = std::move(v); }
  const std::optional<std::string>& displayName() const { return displayName_; }
  void setDisplayName(std::optional<std::string> v) { displayName_ = std::move(v); }
  const std::optional<std::string>& firstName() const { return firstName_; }
  void setFirstName(std::optional<std::string> v) { firstName_ = std::move(v); }
  const std::optional<std::string>& email() const { return email_; }
  void setEmail(std::optional<std::string> v) { email_ = std::move(v); }
  const std::optional<platform::app::URL>& avatarURL() const { return avatarURL_; }
  void setAvatarURL(std::optional<platform::app::URL> v) { avatarURL_ = std::move(v); }

 private:
  std::optional<std::string> tumoID_;
  std::optional<std::string> displayName_;
  std::optional<std::string> firstName_;
  std::optional<std::string> email_;
  std::optional<platform::app::URL> avatarURL_;
};

// A call to the given people, in a chat conversation or none.
class QEMCallingContactResolveInfo : public QEMCallingResolveInfo {
 public:
  QEMCallingContactResolveInfo(std::vector<std::shared_ptr<QEMCallingContact>> contacts,
                               std::optional<std::string> conversationID)
      : contacts_(std::move(contacts)), conversationID_(std::move(conversationID)) {}

  const std::vector<std::shared_ptr<QEMCallingContact>>& contacts() const { return contacts_; }
  const std::optional<std::string>& conversationID() const { return conversationID_; }

 private:
  const std::vector<std::shared_ptr<QEMCallingContact>> contacts_;
  const std::optional<std::string> conversationID_;
};

// A meeting to join by its code or alias.
class QEMMeetingCodeResolveInfo : public QEMCallingResolveInfo {
 public:
  using Date = std::chrono::system_clock::time_point;

  QEMMeetingCodeResolveInfo(std::string meetingCode, int64_t source, std::optional<std::string> conversationID,
                            std::optional<std::string> inviterTumoID, bool allowTreatAsAlias,
                            std::shared_ptr<QEMCallingUtmParameter> utmParameter, std::optional<Date> startDate)
      : meetingCode_(std::move(meetingCode)),
        source_(source),
        conversationID_(std::move(conversationID)),
        inviterTumoID_(std::move(inviterTumoID)),
        allowTreatAsAlias_(allowTreatAsAlias),
        utmParameter_(std::move(utmParameter)),
        startDate_(startDate) {}

  const std::string& meetingCode() const { return meetingCode_; }
  // Where the code came from: a code of the calling service.
  int64_t source() const { return source_; }
  const std::optional<std::string>& conversationID() const { return conversationID_; }
  const std::optional<std::string>& inviterTumoID() const { return inviterTumoID_; }
  bool allowTreatAsAlias() const { return allowTreatAsAlias_; }
  const std::shared_ptr<QEMCallingUtmParameter>& utmParameter() const { return utmParameter_; }
  const std::optional<Date>& startDate() const { return startDate_; }

 private:
  const std::string meetingCode_;
  const int64_t source_;
  const std::optional<std::string> conversationID_;
  const std::optional<std::string> inviterTumoID_;
  const bool allowTreatAsAlias_;
  const std::shared_ptr<QEMCallingUtmParameter> utmParameter_;
  const std::optional<Date> startDate_;
};

// A meeting a companion app started live sharing in.
class QEMLiveSharingMeetingResolveInfo : public QEMCallingResolveInfo {
 public:
  QEMLiveSharingMeetingResolveInfo(std::string meetingCode, std::string liveSharingSourceBundleID)
      : meetingCode_(std::move(meetingCode)), liveSharingSourceBundleID_(std::move(liveSharingSourceBundleID)) {}

  const std::string& meetingCode() const { return meetingCode_; }
  const std::string& liveSharingSourceBundleID() const { return liveSharingSourceBundleID_; }

 private:
  const std::string meetingCode_;
  const std::string liveSharingSourceBundleID_;
};

// A request to create a new meeting.
class QEMNewMeetingResolveInfo : public QEMCallingResolveInfo {};
