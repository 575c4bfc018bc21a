#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the meetings API allows one account's user and which policies apply,
// as the user permission service keeps it. An immutable value apart from
// organizationBackgrounds, which can be replaced in place.
class MASUser {
 public:
  // The record's own numbering (stored), not the meetings API's.
  enum class LogUploadPolicy : int64_t { always = 0, never = 1, clientDecides = 2 };
  enum class CloudDenoiserPolicy : int64_t { unavailable = 0, on = 1, off = 2 };
  enum class UpgradePath : int64_t { upgradePathUnspecified = 0, companyComUpgradePath = 1, appsIndividualUpgradePath = 2 };

  struct OrganizationBackground {
    std::string id;
    std::string wunkTemplateUri;
    std::string label;

    bool operator==(const OrganizationBackground&) const = default;
    // "Organization Background: [id] label - wunkTemplateUri"
    std::string description() const;
  };

  struct CSEIdentityProviderFallback {
    std::string displayName;
    std::string discoveryUri;
    std::string clientID;
    // None and "" are different values.
    std::optional<std::string> nativeClientID;

    bool operator==(const CSEIdentityProviderFallback&) const = default;
  };

  // Note the order of the second to fourth arguments differs from the field
  // order.
  MASUser(bool mayCreateMeetingSpace, bool maySendToRoom, bool mayCreateMeetingDevice, bool maySendRingInvites,
          bool mayUseAlias, bool mayOptInForEmailUpdates, bool mayBeIncludedInAbuseRecordings,
          LogUploadPolicy logUploadPolicy, CloudDenoiserPolicy cloudDenoiserPolicy, UpgradePath upgradePath,
          std::vector<OrganizationBackground> organizationBackgrounds,
          CSEIdentityProviderFallback cseIdentityProviderFallback, bool mayShowNewVoskAppPromo);

  bool mayCreateMeetingSpace() const { return mayCreateMeetingSpace_; }
  bool maySendRingInvites() const { return maySendRingInvites_; }
  bool maySendToRoom() const { return maySendToRoom_; }
  bool mayCreateMeetingDevice() const { return mayCreateMeetingDevice_; }
  bool mayUseAlias() const { return mayUseAlias_; }
  bool mayOptInForEmailUpdates() const { return mayOptInForEmailUpdates_; }
  bool mayBeIncludedInAbuseRecordings() const { return mayBeIncludedInAbuseRecordings_; }
  LogUploadPolicy logUploadPolicy() const { return logUploadPolicy_; }
  CloudDenoiserPolicy cloudDenoiserPolicy() const { return cloudDenoiserPolicy_; }
  UpgradePath upgradePath() const { return upgradePath_; }
  const std::vector<OrganizationBackground>& organizationBackgrounds() const { return organizationBackgrounds_; }
  void setOrganizationBackgrounds(std::vector<OrganizationBackground> backgrounds) {
    organizationBackgrounds_ = std::move(backgrounds);
  }
  const CSEIdentityProviderFallback& cseIdentityProviderFallback() const { return cseIdentityProviderFallback_; }
  bool mayShowNewVoskAppPromo() const { return mayShowNewVoskAppPromo_; }

  bool operator==(const MASUser&) const = default;

  // The stored JSON form: one object, every field under its own name.
  std::string encodeJSON() const;
  // Strict: every key required (except nativeClientID, which may be absent
  // or null), exact JSON types, enumeration raw values 0...2 only.
  static std::optional<MASUser> decodeJSON(std::string_view json);

 private:
  // Declaration order = field order.
  bool mayCreateMeetingSpace_;
  bool maySendRingInvites_;
  bool maySendToRoom_;
  bool mayCreateMeetingDevice_;
  bool mayUseAlias_;
  bool mayOptInForEmailUpdates_;
  bool mayBeIncludedInAbuseRecordings_;
  LogUploadPolicy logUploadPolicy_;
  CloudDenoiserPolicy cloudDenoiserPolicy_;
  UpgradePath upgradePath_;
  std::vector<OrganizationBackground> organizationBackgrounds_;
  CSEIdentityProviderFallback cseIdentityProviderFallback_;
  bool mayShowNewVoskAppPromo_;
};
