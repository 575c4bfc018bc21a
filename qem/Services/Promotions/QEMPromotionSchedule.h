#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "qem/Services/Promotions/QEMPromotionID.h"

// The queue of promotions of one account: the first identifier is the
// current promotion; the expiration date applies to it.
struct QEMPromotionSchedule {
  // In queue order, without duplicates.
  std::vector<QEMPromotionIDRef> promotionIDs;
  std::optional<platform::dispatch::WallTime> expirationDate;

  bool contains(const QEMPromotionIDRef& promotionID) const;
};

// The archive of a schedule: a keyed JSON object of class
// "QEMPromotionSchedule" with "promotionIDsMutableOrderedSet" (an object of
// class "NSMutableOrderedSet" listing the identifiers by class) and
// "expirationDate" (seconds since 1970, when set).
struct QEMPromotionScheduleArchive {
  // Fails (with a description) when an identifier's kind is not registered.
  static std::optional<std::string> archive(const QEMPromotionSchedule& schedule, std::string* error);

  struct Unarchived {
    QEMPromotionSchedule schedule;
    // Set when the queue itself could not be decoded; the schedule then has
    // an empty queue and keeps the decoded date.
    std::optional<std::string> queueDecodingFault;
  };
  // Fails (with a description) when the archive is not a schedule.
  static std::optional<Unarchived> unarchive(const std::string& data, std::string* error);
};
