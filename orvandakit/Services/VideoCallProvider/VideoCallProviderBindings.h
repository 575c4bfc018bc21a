#pragma once

// The registry binding of the join entry: "VideoCallProvider_API" at account
// scope, built from the account's and the application's services.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProviderImpl.h"

// Reads tag 0 as the account id (stopping the process with "accountID is
// required to construct VideoCallProviderImpl" without it) and looks the
// provider's services up in |registry|.
std::shared_ptr<VideoCallProviderImpl> VideoCallProviderImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags);

template <>
struct SRLImplementationDeclaration<VideoCallProviderImpl> {
  static constexpr char identifier[] = "VideoCallProviderImpl_1902733_VideoCallProvider";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<VideoCallProvider>;
  static std::shared_ptr<VideoCallProviderImpl> make(const SRLFactoryContext<VideoCallProviderImpl>& context) {
    return VideoCallProviderImplMake(context.registry(), context.tags());
  }
};

class SRLBindingsModuleBuilder;
void TUOAddVideoCallProviderBindings(SRLBindingsModuleBuilder& builder);
