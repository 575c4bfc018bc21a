#include "qem/Services/Promotions/QEMPromotionSchedule.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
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

platform::dispatch::WallTime wallTimeFromSeconds(double seconds) {
  return platform::dispatch::WallTime(
      std::chrono::duration_cast<platform::dispatch::WallTime::duration>(std::chrono::duration<double>(seconds)));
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
  if (!parser->parse(data.data(), data.data() + data.size(), &root, &parseErrors)) {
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
    if (!date.isDouble() || !std::isfinite(date.asDouble())) {
      fail(error, "The archive's expiration date is not a date.");
      return std::nullopt;
    }
    result.schedule.expirationDate = wallTimeFromSeconds(date.asDouble());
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
