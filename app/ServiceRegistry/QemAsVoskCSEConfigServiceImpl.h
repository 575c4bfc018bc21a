#pragma once

#include <string>

#include "app/ServiceRegistry/RedirectURIConfigService.h"
#include "app/ServiceRegistry/SRLBindings.h"

// The host's redirect URI for client-side-encryption sign-in.
inline constexpr const char* kQemAsVoskCSERedirectURIString = "https://cse.orvanda.app/oidc/vosk/native/callback";

class QemAsVoskCSEConfigServiceImpl final : public RedirectURIConfigService {
public:
    explicit QemAsVoskCSEConfigServiceImpl(std::string redirectURIString = kQemAsVoskCSERedirectURIString)
        : redirectURIString_(std::move(redirectURIString)) {}

    std::string redirectURIString() const override { return redirectURIString_; }

private:
    const std::string redirectURIString_;
};

// A new instance on every lookup; application scope; no configuration.
template <>
struct SRLImplementationDeclaration<QemAsVoskCSEConfigServiceImpl> {
    static constexpr char identifier[] = "QemAsVoskCSEConfigServiceImpl_5028428_RedirectURIConfigService";
    static constexpr SRLScopeType scope = SRLScopeTypeApplication;
    static constexpr SRLLifetime lifetime = SRLLifetimeDirect;
    using APIs = SRLTypeList<RedirectURIConfigService>;
    static std::shared_ptr<QemAsVoskCSEConfigServiceImpl> make(const SRLFactoryContext<QemAsVoskCSEConfigServiceImpl>&) {
        return std::make_shared<QemAsVoskCSEConfigServiceImpl>();
    }
};
