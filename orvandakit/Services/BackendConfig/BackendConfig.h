#pragma once

#include <memory>

#include "app/PubSub/PSEvent.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLScopeTag.h"
#include "orvandakit/Services/BackendConfig/Shard.h"
#include "platform/ui/ViewController.h"

// Which back-end shards an account's clients talk to; one per account. The
// implementation lives with the developer settings.
class BackendConfig {
 public:
  virtual ~BackendConfig() = default;
  virtual Shard lasShard() const = 0;
  virtual Shard masShard() const = 0;
  virtual Shard kvozShard() const = 0;
  virtual Shard mediaRouterShard() const = 0;
  virtual Shard rtcSupportShard() const = 0;
  virtual WembaAPIEndpoint wembaAPIEndpoint() const = 0;
  // Developer switch of the trigger-fallback option.
  virtual bool triggerFallback() const = 0;
  // The developer screen that edits these values.
  virtual platform::ui::ViewController::Ptr makeDeveloperSettingsViewController() = 0;
  // Forgets every stored selection.
  virtual void clearStoredSelections() = 0;
};

SRL_API(BackendConfig, SRLScopeTypeAccount);

// The account's back-end configuration (required lookup in the account's
// one-tag scope; stops the process when the bound object is no BackendConfig
// or the account id is null).
std::shared_ptr<BackendConfig> SRLRegistryResolveBackendConfig(const SRLScopeTagRef& accountID);

// Published by the implementation when the meetings-API shard changes.
class MasBackendShardChangedEvent : public PSEvent {
  PS_EVENT_CLASS(MasBackendShardChangedEvent, PSEvent)
 public:
  explicit MasBackendShardChangedEvent(Shard shard) : shard_(shard) {}
  Shard shard() const { return shard_; }

 private:
  const Shard shard_;
};

// Published by the implementation when the Kvoz media shard changes.
class KvozBackendShardChangedEvent : public PSEvent {
  PS_EVENT_CLASS(KvozBackendShardChangedEvent, PSEvent)
 public:
  explicit KvozBackendShardChangedEvent(Shard shard) : shard_(shard) {}
  Shard shard() const { return shard_; }

 private:
  const Shard shard_;
};
