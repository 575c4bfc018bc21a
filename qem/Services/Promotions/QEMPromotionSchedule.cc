#include "qem/Services/Promotions/QEMPromotionSchedule.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace {

constexpr const char* kScheduleClass = "QEMPromotionSchedule";
constexpr const char* kOrderedSetClass = "NSMutableOrderedSet";
constexpr const char* kClassKey = "$class";
constexpr const char* kIDsKey = "promotionIDsMutableOrderedSet";
constexpr const char* kDateKey = "expirationDate";
constexpr const char* kObjectsKey = "NS.objects";

double secondsSince1970(platform::dispatch::WallTime time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// Empty for seconds the clock's tick count cannot hold (converting them is
// undefined) and for NaN.
std::optional<platform::dispatch::WallTime> wallTimeFromSeconds(double seconds) {
  using Duration = platform::dispatch::WallTime::duration;
  const double ticks = std::chrono::duration<double, Duration::period>(std::chrono::duration<double>(seconds)).count();
  if (!(std::fabs(ticks) < static_cast<double>(std::numeric_limits<Duration::rep>::max()))) return std::nullopt;
  return platform::dispatch::WallTime(Duration(static_cast<Duration::rep>(ticks)));
}

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

bool QEMPromotionSchedule::contains(const QEMPromotionIDRef& promotionID) const {
  return std::any_of(promotionIDs.begin(), promotionIDs.end(),
                     [&](const QEMPromotionIDRef& queued) { return QEMPromotionIDsEqual(queued, promotionID); });
}

std::optional<std::string> QEMPromotionScheduleArchive::archive(const QEMPromotionSchedule& schedule,
                                                                std::string* error) {
  Json::Value ids(Json::objectValue);
  ids[kClassKey] = kOrderedSetClass;
  ids[kObjectsKey] = Json::Value(Json::arrayValue);
  for (const auto& promotionID : schedule.promotionIDs) {
    if (!promotionID || !QEMPromotionID::makeKind(promotionID->className())) {
      fail(error, std::string("The promotion kind ") + (promotionID ? promotionID->className() : "(null)") +
                      " is not registered for archiving.");
      return std::nullopt;
    }
    Json::Value entry(Json::objectValue);
    entry[kClassKey] = promotionID->className();
    ids[kObjectsKey].append(entry);
  }
  Json::Value root(Json::objectValue);
  root[kClassKey] = kScheduleClass;
  root[kIDsKey] = ids;
  if (schedule.expirationDate) root[kDateKey] = secondsSince1970(*schedule.expirationDate);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, root);
}

std::optional<QEMPromotionScheduleArchive::Unarchived> QEMPromotionScheduleArchive::unarchive(const std::string& data,
                                                                                              std::string* error) {
  Json::Value root;
  Json::CharReaderBuilder reader;
  reader["strictRoot"] = true;
  std::string parseErrors;
  std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
  bool parsed = false;
  try {
    parsed = parser->parse(data.data(), data.data() + data.size(), &root, &parseErrors);
  } catch (const std::exception& e) {
    // The reader throws when nesting passes its stack limit.
    parseErrors = e.what();
  }
  if (!parsed) {
    fail(error, "The archive is not readable: " + parseErrors);
    return std::nullopt;
  }
  if (!root.isObject() || root[kClassKey] != kScheduleClass) {
    fail(error, "The archive does not hold a promotion schedule.");
    return std::nullopt;
  }
  Unarchived result;
  if (root.isMember(kDateKey)) {
    const Json::Value& date = root[kDateKey];
    const auto expirationDate = date.isDouble() ? wallTimeFromSeconds(date.asDouble()) : std::nullopt;
    if (!expirationDate) {
      fail(error, "The archive's expiration date is not a date.");
      return std::nullopt;
    }
    result.schedule.expirationDate = expirationDate;
  }
  const Json::Value& ids = root[kIDsKey];
  if (!ids.isObject() || ids[kClassKey] != kOrderedSetClass || !ids[kObjectsKey].isArray()) {
    result.queueDecodingFault = kOrderedSetClass;
    return result;
  }
  for (const Json::Value& entry : ids[kObjectsKey]) {
    const std::string className = entry.isObject() && entry[kClassKey].isString() ? entry[kClassKey].asString() : "";
    auto promotionID = className.empty() ? nullptr : QEMPromotionID::makeKind(className);
    if (!promotionID) {
      result.queueDecodingFault = className.empty() ? std::string("an unnamed object") : className;
      result.schedule.promotionIDs.clear();
      return result;
    }
    if (!result.schedule.contains(promotionID)) result.schedule.promotionIDs.push_back(std::move(promotionID));
  }
  return result;
}
