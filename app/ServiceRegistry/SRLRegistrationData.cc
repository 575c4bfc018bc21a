#include "app/ServiceRegistry/SRLRegistrationData.h"

#include <cstdlib>

#include "app/Logging/OIVErrorHandler.h"

bool SRLAPINameLess(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

SRLInstanceTypeRef SRLAPIRegistrationDataInstanceType(const _SRLAPIRegistrationData* api) {
    if (!api) return nullptr;
    switch (api->kind) {
        case SRLAPIKindNames: {
            const auto& names = api->instanceType;
            const SRLClass* cls = names.className ? SRLClassNamed(names.className) : nullptr;
            const SRLProtocol* protocol = names.protocolName ? SRLProtocolNamed(names.protocolName) : nullptr;
            return SRLMakeInstanceTypeContainer(cls, protocol);
        }
        case SRLAPIKindFunction:
            return api->instanceType.function ? api->instanceType.function(api) : nullptr;
        default:
            OIV_REPORT_ERROR("APIs cannot be of an unknown type");
            std::abort();
    }
}

SRLInstanceTypeRef SRLImplementationRegistrationDataInstanceType(const _SRLImplementationRegistrationData* impl) {
    if (!impl) return nullptr;
    switch (impl->kind) {
        case SRLImplementationKindClassName:
            return SRLClassType::create(impl->instanceType.className ? SRLClassNamed(impl->instanceType.className)
                                                                     : nullptr);
        case SRLImplementationKindFunction:
            return impl->instanceType.function ? impl->instanceType.function() : nullptr;
        default:
            return nullptr;
    }
}

SRLInstanceTypeRef SRLImplementationRegistrationDataConfigInstanceType(const _SRLImplementationRegistrationData* impl) {
    if (!impl || !impl->hasConfiguration) return nullptr;
    const auto& type = impl->configurationInstanceType;
    switch (impl->configurationKind) {
        case SRLImplementationKindClassName:
            return SRLClassType::create(type.className ? SRLClassNamed(type.className) : nullptr);
        case SRLImplementationKindFunction:
            return type.function ? type.function() : nullptr;
        default:
            OIV_REPORT_ERROR("Configurations cannot be of an unknown type");
            std::abort();
    }
}
