#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "accounts/Kestrow/AccountMenuKitDeps.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

class PHSChannel;

// An ordered set of account ids: no duplicates (by id equality), order kept.
using PUZAccountIDList = std::vector<EUKAccountIDRef>;
// Appends |id| unless an equal id is already listed.
void PUZAccountIDListAppendUnique(PUZAccountIDList& list, const EUKAccountIDRef& id);
bool PUZAccountIDListContains(const PUZAccountIDList& list, const EUKAccountIDRef& id);

// The signed-in account ids of the device. Subscribed channels receive the
// whole joined list (a PUZAccountIDList) on every change, on the main thread.
class PUZAccountSourceService {
 public:
  using Block = std::function<void(const PUZAccountIDList& accountIDs)>;
  virtual ~PUZAccountSourceService() = default;
  virtual PUZAccountIDList accountIDs() = 0;
  virtual PUZAccountIDList accountIDsSortedForDisplay() = 0;
  virtual PUZAccountIDList accountIDsRequiringReauth() = 0;
  virtual void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) = 0;
};

// The joined source also offers block subscriptions.
class PUZAccountSourceBlockSubscriptions {
 public:
  virtual ~PUZAccountSourceBlockSubscriptions() = default;
  virtual std::shared_ptr<accounts_kestrow_deps::PUZEventSubscriptionImpl> subscribeToAccountSourceUpdatesWithBlock(
      PUZAccountSourceService::Block block) = 0;
};

// Account sources of other modules.
class PUZSSOAccountSourceService : public PUZAccountSourceService {};
class PUZZJOAccountSourceService : public PUZAccountSourceService {};
class PUZEmailAccountSourceService {
 public:
  virtual ~PUZEmailAccountSourceService() = default;
  virtual PUZAccountIDList emailAccountIDs() = 0;
  virtual PUZAccountIDList emailAccountIDsSortedForDisplay() = 0;
  virtual void subscribeToEmailAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) = 0;
};
class PUZPhoneNumberAccountSourceService {
 public:
  virtual ~PUZPhoneNumberAccountSourceService() = default;
  virtual PUZAccountIDList phoneNumberAccountIDs() = 0;
  virtual PUZAccountIDList phoneNumberAccountIDsSortedForDisplay() = 0;
  virtual void subscribeToPhoneNumberAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) = 0;
};

SRL_API(PUZAccountSourceService, SRLScopeTypeApplication);
SRL_API(PUZSSOAccountSourceService, SRLScopeTypeApplication);
SRL_API(PUZZJOAccountSourceService, SRLScopeTypeApplication);
SRL_API(PUZEmailAccountSourceService, SRLScopeTypeApplication);
SRL_API(PUZPhoneNumberAccountSourceService, SRLScopeTypeApplication);
