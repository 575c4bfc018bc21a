#pragma once

#include <memory>

#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceService.h"
#include "app/PubSub/PHSChannel.h"

class PHSBroadcast;
class PHSSelectorChannel;

// Joins the account-system, e-mail and phone-number account sources into one
// ordered list of ids and one main-thread broadcast of the whole list. Make
// it with create(): it subscribes to its sources once, at creation.
class PUZAccountSourceServiceImpl : public PUZAccountSourceService,
                                   public PUZAccountSourceBlockSubscriptions,
                                   public std::enable_shared_from_this<PUZAccountSourceServiceImpl> {
 public:
  // The account-system source is |ssoAccountSourceService| when given, else
  // |zjoAccountSourceService|. Any may be null.
  static std::shared_ptr<PUZAccountSourceServiceImpl> create(
      std::shared_ptr<PUZEmailAccountSourceService> emailAccountSourceService,
      std::shared_ptr<PUZAccountSourceService> zjoAccountSourceService,
      std::shared_ptr<PUZPhoneNumberAccountSourceService> phoneNumberAccountSourceService,
      std::shared_ptr<PUZAccountSourceService> ssoAccountSourceService);

  PUZAccountIDList accountIDs() override;
  PUZAccountIDList accountIDsSortedForDisplay() override;
  PUZAccountIDList accountIDsRequiringReauth() override;
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override;
  // A null block is a programming error; the subscription is still made and
  // never calls anything.
  std::shared_ptr<accounts_kestrow_deps::PUZEventSubscriptionImpl> subscribeToAccountSourceUpdatesWithBlock(
      Block block) override;

  // Any source changed (main thread): sends the joined list.
  void accountStateUpdated(const PHSMessage& message);

  PUZAccountSourceServiceImpl() = default;

 private:
  std::shared_ptr<PUZAccountSourceService> tumoAccountSourceService_;
  std::shared_ptr<PUZEmailAccountSourceService> emailAccountSourceService_;
  std::shared_ptr<PUZPhoneNumberAccountSourceService> phoneNumberAccountSourceService_;
  std::shared_ptr<PHSBroadcast> accountStateUpdatesBroadcast_;
  std::shared_ptr<PHSSelectorChannel> tumoChannel_;
  std::shared_ptr<PHSSelectorChannel> emailChannel_;
  std::shared_ptr<PHSSelectorChannel> phoneNumberChannel_;
};
