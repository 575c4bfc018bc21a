#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Services/Promotions/QEMPromotionSchedule.h"

class QEMBroadcast;

// The promotions queued for one account.
class QEMPromotionService {
 public:
  virtual ~QEMPromotionService() = default;
  // Appends |promotionID| unless it is already queued.
  virtual void addPromotionID(const QEMPromotionIDRef& promotionID) = 0;
  virtual void removePromotionID(const QEMPromotionIDRef& promotionID) = 0;
  virtual bool containsPromotionID(const QEMPromotionIDRef& promotionID) const = 0;
  // The first queued identifier, or null.
  virtual QEMPromotionIDRef currentPromotionID() const = 0;
  // |channel| receives the new current identifier (a QEMPromotionIDRef,
  // null for none) whenever it changes.
  virtual void subscribeToCurrentPromotionIDUpdates(std::shared_ptr<PHSChannel> channel) = 0;
};

// The non-persisting variant; it adds nothing.
class QEMPromotionServiceFake : public virtual QEMPromotionService {};

SRL_API(QEMPromotionService, SRLScopeTypeAccount);
SRL_API(QEMPromotionServiceFake, SRLScopeTypeAccount);

// Keeps the queue in user defaults under "QEMPromotionQueue-<account id>"
// (none without a store) and removes the current promotion when its time is
// up, on the main run loop.
class QEMPromotionServiceImpl : public virtual QEMPromotionService,
                                public std::enable_shared_from_this<QEMPromotionServiceImpl> {
 public:
  // The standard user defaults.
  static std::shared_ptr<QEMPromotionServiceImpl> initWithAccountID(EUKAccountIDRef accountID);
  static std::shared_ptr<QEMPromotionServiceImpl> initWithAccountID(EUKAccountIDRef accountID,
                                                                    platform::storage::UserDefaults::Ptr userDefaults);

  void addPromotionID(const QEMPromotionIDRef& promotionID) override;
  void removePromotionID(const QEMPromotionIDRef& promotionID) override;
  bool containsPromotionID(const QEMPromotionIDRef& promotionID) const override;
  QEMPromotionIDRef currentPromotionID() const override;
  void subscribeToCurrentPromotionIDUpdates(std::shared_ptr<PHSChannel> channel) override;

  std::optional<platform::dispatch::WallTime> expirationDate() const;
  std::string userDefaultsKey() const;

 protected:
  QEMPromotionServiceImpl(EUKAccountIDRef accountID, platform::storage::UserDefaults::Ptr userDefaults);
  // Loads the schedule and sets the expiry timer.
  void start();

 private:
  void loadLocked();
  void saveLocked();
  void updateWithPreviousPromotionIDLocked(const QEMPromotionIDRef& previous);
  void resetExpirationTimerLocked();

  const EUKAccountIDRef accountID_;
  const std::shared_ptr<QEMBroadcast> broadcast_;
  const platform::storage::UserDefaults::Ptr userDefaults_;
  mutable std::recursive_mutex monitor_;
  QEMPromotionSchedule promotionSchedule_;
  // Bumped to invalidate the pending expiry.
  uint64_t expirationTimerGeneration_ = 0;
};

// Never reads or writes user defaults.
class QEMPromotionServiceFakeImpl : public QEMPromotionServiceImpl, public QEMPromotionServiceFake {
 public:
  static std::shared_ptr<QEMPromotionServiceFakeImpl> initWithAccountID(EUKAccountIDRef accountID);

 private:
  explicit QEMPromotionServiceFakeImpl(EUKAccountIDRef accountID) : QEMPromotionServiceImpl(std::move(accountID), nullptr) {}
};

SRL_IMPLEMENTATION(QEMPromotionServiceFakeImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, QEMPromotionService,
                   QEMPromotionServiceFake) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  if (!accountID) return nullptr;
  return QEMPromotionServiceFakeImpl::initWithAccountID(accountID);
}
