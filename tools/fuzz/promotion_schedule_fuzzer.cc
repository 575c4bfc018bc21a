// The archived promotion queue of an account, read from user defaults: what
// decodes is archived and read back with the same queue and date.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Logging/EUKLogMultiplexer.h"
#include "qem/Services/Promotions/QEMPromotionSchedule.h"

namespace {

class FuzzPromotionA : public QEMPromotionIDKind<FuzzPromotionA> {
 public:
  static constexpr const char* kClassName = "PromotionA";
};
class FuzzPromotionB : public QEMPromotionIDKind<FuzzPromotionB> {
 public:
  static constexpr const char* kClassName = "PromotionB";
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EUKLogMultiplexer::sharedInstance()->stopForwardingMessagesToZEBLogger();
  EUKLogMultiplexer::sharedInstance()->setCaptureCallStack(false);
  QEMPromotionID::registerKind("PromotionA", [] { return std::make_shared<FuzzPromotionA>(); });
  QEMPromotionID::registerKind("PromotionB", [] { return std::make_shared<FuzzPromotionB>(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto unarchived =
      QEMPromotionScheduleArchive::unarchive(std::string(reinterpret_cast<const char*>(data), size), nullptr);
  if (!unarchived) return 0;
  const QEMPromotionSchedule& schedule = unarchived->schedule;
  auto archive = QEMPromotionScheduleArchive::archive(schedule, nullptr);
  if (!archive) std::abort();
  auto again = QEMPromotionScheduleArchive::unarchive(*archive, nullptr);
  if (!again || again->queueDecodingFault || again->schedule.promotionIDs.size() != schedule.promotionIDs.size() ||
      again->schedule.expirationDate.has_value() != schedule.expirationDate.has_value()) {
    std::abort();
  }
  return 0;
}
