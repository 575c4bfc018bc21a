#pragma once

#include <optional>
#include <string>
#include <variant>

// The name shown for a participant. Shared by reference between a live
// participant and its snapshots: assigning a new type changes the texts of
// every holder. No lock of its own.
class ParticipantDisplayName {
 public:
  struct ParticipantName {
    std::string name;
    bool operator==(const ParticipantName&) const = default;
  };
  struct PhoneNumber {
    std::string number;
    bool operator==(const PhoneNumber&) const = default;
  };
  // A caller whose caller id cannot be verified.
  struct Anonymous {
    bool operator==(const Anonymous&) const = default;
  };
  using NameType = std::variant<ParticipantName, PhoneNumber, Anonymous>;

  // The wording used for an anonymous caller.
  enum class AnonymousCallerFormat { an, the, capitalized, general };

  explicit ParticipantDisplayName(NameType type) : type_(std::move(type)) {}

  const NameType& type() const { return type_; }
  void setType(NameType type) { type_ = std::move(type); }

  // The companion flag affects only participant names, the format only
  // anonymous callers; an anonymous caller without a format is "".
  std::string text(std::optional<AnonymousCallerFormat> anonymousCallerFormat, bool isCompanion) const;
  // The text a screen reader reads; an anonymous caller is always
  // "Unverified caller".
  std::string accessibilityText(bool isCompanion) const;
  bool isEmpty() const { return text(std::nullopt, false).empty(); }

  bool operator==(const ParticipantDisplayName& other) const { return type_ == other.type_; }

 private:
  NameType type_;
};
