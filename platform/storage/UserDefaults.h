#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/PropertyValue.h"

namespace platform::storage {

// A user-defaults suite kept in one JSON file (see encodePropertyJson), the
// top level being a dictionary. Every change re-reads the file under a file
// lock, applies itself and replaces the file atomically, so programs sharing
// a suite (an app and its extensions) do not lose each other's keys; reads
// reload the file when another writer has replaced it.
//
// Files: the standard suite is <data root>/defaults/standard.json; a suite
// named after an app group ("group.…") lives in that group's container at
// Library/Preferences/<name>.json; any other suite at
// <data root>/defaults/suites/<name>.json.
class UserDefaults {
 public:
  using Ptr = std::shared_ptr<UserDefaults>;

  static Ptr standard();
  // Empty for a name that is not a plain file name or whose app-group
  // container cannot be made.
  static Ptr suite(std::string_view name);
  // A suite at an explicit file. One object per path is shared in-process.
  static Ptr atPath(const std::filesystem::path& file);

  ~UserDefaults();

  std::optional<PropertyValue> objectForKey(std::string_view key);
  std::optional<std::string> stringForKey(std::string_view key);
  std::optional<int64_t> integerForKey(std::string_view key);
  // Integers are read as reals too.
  std::optional<double> doubleForKey(std::string_view key);
  std::optional<bool> boolForKey(std::string_view key);
  std::optional<Data> dataForKey(std::string_view key);
  std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key);
  std::optional<PropertyDictionary> dictionaryForKey(std::string_view key);
  PropertyDictionary dictionaryRepresentation();
  std::vector<std::string> allKeys();

  // Each returns whether the change reached the file; the value is held in
  // memory either way. Setting a null value removes the key. A key or value
  // holding a string that is not valid UTF-8 is refused: false, and nothing
  // changes.
  bool setObject(std::string_view key, PropertyValue value);
  bool setString(std::string_view key, std::string value) { return setObject(key, PropertyValue(std::move(value))); }
  bool setInteger(std::string_view key, int64_t value) { return setObject(key, PropertyValue(static_cast<long long>(value))); }
  bool setDouble(std::string_view key, double value) { return setObject(key, PropertyValue(value)); }
  bool setBool(std::string_view key, bool value) { return setObject(key, PropertyValue(value)); }
  bool setData(std::string_view key, Data value) { return setObject(key, PropertyValue(std::move(value))); }
  bool setStringArray(std::string_view key, const std::vector<std::string>& value) {
    return setObject(key, PropertyValue::stringArray(value));
  }
  bool setDictionary(std::string_view key, PropertyDictionary value) {
    return setObject(key, PropertyValue(std::move(value)));
  }
  bool removeObjectForKey(std::string_view key);

  // Re-reads the file now.
  void synchronize();

  const std::filesystem::path& filePath() const { return file_; }

 private:
  struct Stamp {
    bool exists = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };

  explicit UserDefaults(std::filesystem::path file);
  static Stamp stampOf(const std::filesystem::path& file);
  void reloadIfChangedLocked();
  void loadLocked();
  bool mutate(std::string_view key, std::optional<PropertyValue> value);

  std::filesystem::path file_;
  std::mutex mutex_;
  PropertyDictionary values_;
  // Entries of the file that do not decode (a string that is not UTF-8, for
  // one), by their name in the file: unseen, and written back verbatim so a
  // change to another key neither drops nor alters them.
  std::map<std::string, std::string> unreadable_;
  Stamp loaded_;
  bool everLoaded_ = false;
};

}  // namespace platform::storage
