#pragma once

// The static record of a service interface, declared once per API with
// SRL_API (at global namespace, in the API's header).

#include <cstdint>

#include "app/ServiceRegistry/SRLInstanceType.h"
#include "app/ServiceRegistry/SRLRegistrationData.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

template <typename... Ts>
struct SRLTypeList {};

// --- APIs ---

// Specialised for each service interface by SRL_API and its variants.
template <typename API>
struct SRLAPIDeclaration;

// |Name| is the interface name; the API record is named |Name| "_API".
// |NamedByInterface| makes the record name the interface for the run-time
// type table (SRLRuntimeTypes.h) instead of describing the C++ type.
#define SRL_API_DECLARATION(Type, Name, ScopeMask, MultiBound, NamedByInterface) \
    template <>                                                                \
    struct SRLAPIDeclaration<Type> {                                           \
        static constexpr char name[] = Name "_API";                            \
        static constexpr char interfaceName[] = Name;                          \
        static constexpr SRLScopeType scope = (ScopeMask);                     \
        static constexpr bool multiBound = (MultiBound);                       \
        static constexpr bool namedByInterface = (NamedByInterface);           \
    }

#define SRL_API(Type, ScopeMask) SRL_API_DECLARATION(Type, #Type, ScopeMask, false, false)
#define SRL_MULTIBOUND_API(Type, ScopeMask) SRL_API_DECLARATION(Type, #Type, ScopeMask, true, false)

template <typename API>
SRLInstanceTypeRef SRLAPINativeInstanceType(const _SRLAPIRegistrationData*) {
    return SRLMakeNativeType<API>();
}

template <typename API>
constexpr SRLAPIInstanceTypeData SRLAPIInstanceTypeDataFor() {
    using D = SRLAPIDeclaration<API>;
    if constexpr (D::namedByInterface) {
        return {D::interfaceName, nullptr, nullptr};
    } else {
        return {nullptr, nullptr, &SRLAPINativeInstanceType<API>};
    }
}

// The one API record of |API| in the process.
template <typename API>
inline constexpr _SRLAPIRegistrationData SRLAPIRecord = {
    SRLAPIDeclaration<API>::name,
    SRLAPIInstanceTypeDataFor<API>(),
    SRLAPIDeclaration<API>::scope,
    static_cast<uint16_t>(sizeof(SRLAPIDeclaration<API>::name) - 1),
    SRLAPIDeclaration<API>::namedByInterface ? SRLAPIKindNames : SRLAPIKindFunction,
    SRLAPIDeclaration<API>::multiBound ? 1 : 0,
};
