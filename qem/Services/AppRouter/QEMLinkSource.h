#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Where a routed URL came from; handed to the guest with the URL.
enum QEMLinkSourceType : int64_t {
  // The system opened the app with a URL that carries a "huid" query item.
  QEMLinkSourceTypeExternalWithHashedUserID = 0,
  // The system opened the app with a URL without one.
  QEMLinkSourceTypeExternal = 1,
  // A request from inside the app.
  QEMLinkSourceTypeInApp = 2,
  // A Siri suggestion the meeting guest opens itself.
  QEMLinkSourceTypeSiriSuggestion = 3,
};

// Options key of the bundle identifier of the app that asked the system to
// open the URL.
inline constexpr const char* QEMLinkSourceOptionsSourceApplicationKey = "QEMLinkSourceOptionsSourceApplicationKey";

class QEMLinkSource {
 public:
  using Options = std::map<std::string, std::string>;

  // Empty (not absent) options.
  static QEMLinkSource linkSourceWithType(int64_t type) { return QEMLinkSource(type, Options{}); }
  QEMLinkSource(int64_t type, std::optional<Options> options) : type_(type), options_(std::move(options)) {}

  int64_t type() const { return type_; }
  const std::optional<Options>& options() const { return options_; }

  // Same type, and options both absent or equal.
  bool operator==(const QEMLinkSource& other) const { return type_ == other.type_ && options_ == other.options_; }
  // type·32 plus the options' hash (their count).
  uint64_t hash() const;
  // "<QEMLinkSource: 0x…>, type: <type>, options: {key = value; …}".
  std::string description() const;

 private:
  int64_t type_;
  std::optional<Options> options_;
};
