#include "app/ServiceRegistry/SRLBuiltInBindingsModule.h"

#include <mutex>
#include <vector>

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/QemAsVoskCSEConfigServiceImpl.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLRuntimeTypes.h"

namespace {

struct BuiltInModuleState {
    std::mutex mutex;
    std::vector<SRLBindingsContributor> contributors;
    const _SRLBindingsRegistrationData* module = nullptr;
};

BuiltInModuleState& state() {
    static auto* s = new BuiltInModuleState();
    return *s;
}

void addHostBindings(SRLBindingsModuleBuilder& builder) {
    static const SRLProtocol redirectURIConfigService{"RedirectURIConfigService", {}};
    SRLRegisterProtocol(&redirectURIConfigService);
    builder.bind<RedirectURIConfigService, QemAsVoskCSEConfigServiceImpl>();
}

}  // namespace

void SRLBuiltInBindingsModuleAddContributor(SRLBindingsContributor contributor) {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    if (s.module) {
        OIV_REPORT_ERROR("Bindings were added to %s after the registry had read it.",
                         kSRLBuiltInBindingsModuleSelector);
        return;
    }
    s.contributors.push_back(std::move(contributor));
}

const _SRLBindingsRegistrationData* srl_bindings_QemAsVosk_SRLBuiltInBindingsModule_SRLBindingsModule() {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    if (!s.module) {
        SRLBindingsModuleBuilder builder;
        addHostBindings(builder);
        for (const auto& contributor : s.contributors) {
            if (contributor) contributor(builder);
        }
        s.module = builder.build();
    }
    return s.module;
}

void SRLBuiltInBindingsModuleInstall() {
    static std::once_flag once;
    std::call_once(once, [] {
        SRLRegistry::addClassMethod(kSRLBuiltInBindingsModuleSelector,
                                    &srl_bindings_QemAsVosk_SRLBuiltInBindingsModule_SRLBindingsModule);
        SRLRegistry::load();
    });
}
