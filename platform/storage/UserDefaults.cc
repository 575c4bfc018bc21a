#include "platform/storage/UserDefaults.h"

#include <json/json.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/StrictJson.h"

namespace platform::storage {
namespace fs = std::filesystem;

namespace {

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

std::map<fs::path, std::weak_ptr<UserDefaults>>& registry() {
  static std::map<fs::path, std::weak_ptr<UserDefaults>> r;
  return r;
}

fs::path lockFileFor(const fs::path& file) { return fs::path(file.string() + ".lock"); }

// The name an entry of |key| has in the file (see encodePropertyJson).
std::string defaultsFileName(std::string_view key) {
  return key.starts_with('$') ? "$" + std::string(key) : std::string(key);
}

// Reads a suite file's top-level dictionary. When the whole does not decode,
// each entry is tried on its own: those that decode are kept in |values|,
// the others go verbatim ("name" : value, as written) into |unreadable|.
// Both stay empty when the text is not a JSON object.
void decodeDefaultsFile(std::string_view text, PropertyDictionary& values,
                        std::map<std::string, std::string>& unreadable) {
  if (auto whole = decodePropertyJson(text)) {
    if (whole->asDictionary()) values = *whole->asDictionary();
    return;
  }
  auto parsed = parseStrictJson(text);
  if (!parsed) return;
  const Json::Value& root = *parsed;
  if (!root.isObject()) return;
  // In file order, an entry runs from the end of the one before it (or the
  // opening brace) to the end of its value.
  std::vector<std::pair<ptrdiff_t, std::string>> names;
  for (auto& name : root.getMemberNames()) names.emplace_back(root[name].getOffsetStart(), std::move(name));
  std::sort(names.begin(), names.end());
  auto from = static_cast<size_t>(root.getOffsetStart()) + 1;
  for (const auto& [start, name] : names) {
    const auto end = static_cast<size_t>(root[name].getOffsetLimit());
    std::string_view entry = text.substr(from, end - from);
    entry.remove_prefix(std::min(entry.find_first_not_of(" \t\r\n,"), entry.size()));
    from = end;
    auto decoded = decodePropertyJson("{" + std::string(entry) + "}");
    const PropertyDictionary* one = decoded ? decoded->asDictionary() : nullptr;
    if (one && one->size() == 1) {
      values.insert(*one->begin());
    } else {
      unreadable.emplace(name, std::string(entry));
    }
  }
}

std::string encodeDefaultsFile(const PropertyDictionary& values, const std::map<std::string, std::string>& unreadable) {
  std::string text = encodePropertyJson(PropertyValue(values));
  if (unreadable.empty()) return text;
  // The unreadable entries go in before the closing brace.
  text.pop_back();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  bool first = text == "{";
  for (const auto& [name, entry] : unreadable) {
    text += first ? "\n " : ",\n ";
    text += entry;
    first = false;
  }
  return text + "\n}";
}

}  // namespace

UserDefaults::Ptr UserDefaults::standard() { return atPath(dataRoot() / "defaults" / "standard.json"); }

UserDefaults::Ptr UserDefaults::suite(std::string_view name) {
  if (!isPlainFileName(name)) return nullptr;
  std::string fileName = std::string(name) + ".json";
  if (name.starts_with("group.")) {
    auto container = appGroupContainer(name);
    if (!container) return nullptr;
    return atPath(*container / "Library" / "Preferences" / fileName);
  }
  return atPath(dataRoot() / "defaults" / "suites" / fileName);
}

UserDefaults::Ptr UserDefaults::atPath(const fs::path& file) {
  fs::path key = file.lexically_normal();
  std::lock_guard<std::mutex> lock(registryMutex());
  auto& slot = registry()[key];
  if (auto existing = slot.lock()) return existing;
  Ptr created(new UserDefaults(key));
  slot = created;
  return created;
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

UserDefaults::~UserDefaults() {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto it = registry().find(file_);
  if (it != registry().end() && it->second.expired()) registry().erase(it);
}

UserDefaults::Stamp UserDefaults::stampOf(const fs::path& file) {
  struct stat st {};
  Stamp stamp;
  if (::stat(file.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return stamp;
}

void UserDefaults::loadLocked() {
  loaded_ = stampOf(file_);
  everLoaded_ = true;
  values_.clear();
  unreadable_.clear();
  if (!loaded_.exists) return;
  auto text = readFile(file_, 64u << 20);
  if (!text) return;
  // A damaged file reads as empty; the next change replaces it.
  decodeDefaultsFile(*text, values_, unreadable_);
}

void UserDefaults::reloadIfChangedLocked() {
  if (!everLoaded_ || !(stampOf(file_) == loaded_)) loadLocked();
}

void UserDefaults::synchronize() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
}

std::optional<PropertyValue> UserDefaults::objectForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  reloadIfChangedLocked();
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) {
  auto value = objectForKey(key);
  if (!value || !value->asString()) return std::nullopt;
  return *value->asString();
}

std::optional<int64_t> UserDefaults::integerForKey(std::string_view key) {
  auto value = objectForKey(key);
  return value ? value->asInteger() : std::nullopt;
}

std::optional<double> UserDefaults::doubleForKey(std::string_view key) {
  auto value = objectForKey(key);
  if (!value) return std::nullopt;
  if (auto integer = value->asInteger()) return static_cast<double>(*integer);
  return value->asReal();
}

std::optional<bool> UserDefaults::boolForKey(std::string_view key) {
  auto value = objectForKey(key);
  return value ? value->asBool() : std::nullopt;
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) {
  auto value = objectForKey(key);
  if (!value || !value->asData()) return std::nullopt;
  return *value->asData();
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(std::string_view key) {
  auto value = objectForKey(key);
  return value ? value->asStringArray() : std::nullopt;
}

std::optional<PropertyDictionary> UserDefaults::dictionaryForKey(std::string_view key) {
  auto value = objectForKey(key);
  if (!value || !value->asDictionary()) return std::nullopt;
  return *value->asDictionary();
}

PropertyDictionary UserDefaults::dictionaryRepresentation() {
  std::lock_guard<std::mutex> lock(mutex_);
  reloadIfChangedLocked();
  return values_;
}

std::vector<std::string> UserDefaults::allKeys() {
  std::vector<std::string> keys;
  for (const auto& [key, value] : dictionaryRepresentation()) keys.push_back(key);
  return keys;
}

bool UserDefaults::setObject(std::string_view key, PropertyValue value) {
  // The file could not hold them as they are.
  if (!isValidUTF8(key) || !hasOnlyUTF8Strings(value)) return false;
  if (value.isNull()) return mutate(key, std::nullopt);
  return mutate(key, std::move(value));
}

bool UserDefaults::removeObjectForKey(std::string_view key) { return mutate(key, std::nullopt); }

bool UserDefaults::mutate(std::string_view key, std::optional<PropertyValue> value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto apply = [&] {
    unreadable_.erase(defaultsFileName(key));
    if (value) {
      values_.insert_or_assign(std::string(key), *value);
    } else {
      values_.erase(std::string(key));
    }
  };
  if (!createPrivateDirectories(file_.parent_path())) {
    apply();
    return false;
  }
  // Hold the lock across read-modify-write so a concurrent writer's change
  // is merged, not overwritten.
  auto fileLock = FileLock::acquire(lockFileFor(file_));
  if (!fileLock) {
    apply();
    return false;
  }
  loadLocked();
  apply();
  bool written = !writeFileAtomically(file_, encodeDefaultsFile(values_, unreadable_), 0600);
  loaded_ = stampOf(file_);
  return written;
}

}  // namespace platform::storage
