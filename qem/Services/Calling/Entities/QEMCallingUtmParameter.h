#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The campaign fields of the link that led to a call. Made empty and filled
// by the setters.
class QEMCallingUtmParameter {
 public:
  const std::optional<std::string>& utmSource() const { return utmSource_; }
  void setUtmSource(std::optional<std::string> v) { utmSource_ = std::move(v); }
  const std::optional<std::string>& utmMedium() const { return utmMedium_; }
  void setUtmMedium(std::optional<std::string> v) { utmMedium_ = std::move(v); }
  const std::optional<std::string>& utmCampaign() const { return utmCampaign_; }
  void setUtmCampaign(std::optional<std::string> v) { utmCampaign_ = std::move(v); }
  const std::optional<std::string>& utmTerm() const { return utmTerm_; }
  void setUtmTerm(std::optional<std::string> v) { utmTerm_ = std::move(v); }
  const std::optional<std::string>& utmContent() const { return utmContent_; }
  void setUtmContent(std::optional<std::string> v) { utmContent_ = std::move(v); }

  // Field by field; two absent fields are equal, absent and present are not.
  bool isEqual(const QEMCallingUtmParameter& other) const;
  bool operator==(const QEMCallingUtmParameter& other) const { return isEqual(other); }
  // h(campaign)·31⁴ + h(medium)·31³ + h(source)·31² + h(term)·31 + h(content),
  // 0 for an absent field, wrapping.
  uint64_t hash() const;

 private:
  std::optional<std::string> utmSource_;
  std::optional<std::string> utmMedium_;
  std::optional<std::string> utmCampaign_;
  std::optional<std::string> utmTerm_;
  std::optional<std::string> utmContent_;
};
