#pragma once

// Declaring services and implementations, and looking services up.
//
//   // The API, in its module's header (at global namespace):
//   class QEMClock { public: virtual ~QEMClock() = default; virtual double now() = 0; };
//   SRL_API(QEMClock, SRLScopeTypeApplication);
//
//   // An implementation, in its module:
//   SRL_IMPLEMENTATION(QEMClockImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMClock) {
//       return std::make_shared<QEMClockImpl>(context.dependencies<QEMClockImplDependencies>());
//   }
//
//   // Its binding, added to a bindings module (see SRLBindingsModule.h):
//   builder.bind<QEMClock, QEMClockImpl>();
//
//   // A lookup:
//   std::shared_ptr<QEMClock> clock = SRLService<QEMClock>();

#include <array>
#include <bit>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLDependencies.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "app/ServiceRegistry/SRLRegistrationData.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

// --- Implementations ---

template <typename Impl>
class SRLFactoryContext;

// Specialised for each implementation by SRL_IMPLEMENTATION (or by hand, with
// the same members). Optional members: `using Configuration = C;` with
// `static constexpr bool configurationRequired`, and an explicit
// `static constexpr char identifier[]`.
template <typename Impl>
struct SRLImplementationDeclaration;

#define SRL_IMPLEMENTATION(Impl, ScopeMask, Lifetime, ...)                                    \
    template <>                                                                               \
    struct SRLImplementationDeclaration<Impl> {                                               \
        static constexpr char implementationName[] = #Impl;                                   \
        static constexpr SRLScopeType scope = (ScopeMask);                                    \
        static constexpr SRLLifetime lifetime = (Lifetime);                                   \
        using APIs = SRLTypeList<__VA_ARGS__>;                                                \
        static std::shared_ptr<Impl> make(const SRLFactoryContext<Impl>& context);            \
    };                                                                                        \
    inline std::shared_ptr<Impl> SRLImplementationDeclaration<Impl>::make(                     \
        [[maybe_unused]] const SRLFactoryContext<Impl>& context)

#define SRL_CONFIGURED_IMPLEMENTATION(Impl, Config, Required, ScopeMask, Lifetime, ...)       \
    template <>                                                                               \
    struct SRLImplementationDeclaration<Impl> {                                               \
        static constexpr char implementationName[] = #Impl;                                   \
        static constexpr SRLScopeType scope = (ScopeMask);                                    \
        static constexpr SRLLifetime lifetime = (Lifetime);                                   \
        using APIs = SRLTypeList<__VA_ARGS__>;                                                \
        using Configuration = Config;                                                         \
        static constexpr bool configurationRequired = (Required);                             \
        static std::shared_ptr<Impl> make(const SRLFactoryContext<Impl>& context);            \
    };                                                                                        \
    inline std::shared_ptr<Impl> SRLImplementationDeclaration<Impl>::make(                     \
        [[maybe_unused]] const SRLFactoryContext<Impl>& context)

namespace srl_detail {

template <typename Decl>
concept HasConfiguration = requires { typename Decl::Configuration; };
template <typename Decl>
concept HasExplicitIdentifier = requires { Decl::identifier; };

// "Impl" "_" API-name-without-"_API" ..., built at compile time.
template <typename Impl, typename APIList>
struct IdentifierBuilder;
template <typename Impl, typename... APIs>
struct IdentifierBuilder<Impl, SRLTypeList<APIs...>> {
    using Decl = SRLImplementationDeclaration<Impl>;
    static constexpr size_t size = sizeof(Decl::implementationName) + ((sizeof(SRLAPIDeclaration<APIs>::name) - 4) + ... + 0);

    static constexpr std::array<char, size> build() {
        std::array<char, size> out{};
        size_t at = 0;
        for (size_t i = 0; i + 1 < sizeof(Decl::implementationName); ++i) out[at++] = Decl::implementationName[i];
        auto append = [&](const char* name, size_t length) {
            out[at++] = '_';
            for (size_t i = 0; i < length; ++i) out[at++] = name[i];
        };
        (append(SRLAPIDeclaration<APIs>::name, sizeof(SRLAPIDeclaration<APIs>::name) - 5), ...);
        out[at] = '\0';
        return out;
    }
    static constexpr std::array<char, size> value = build();
};

template <typename Impl>
constexpr const char* identifierOf() {
    using Decl = SRLImplementationDeclaration<Impl>;
    if constexpr (HasExplicitIdentifier<Decl>) {
        return Decl::identifier;
    } else {
        return IdentifierBuilder<Impl, typename Decl::APIs>::value.data();
    }
}

template <typename Impl, typename API>
void* upcast(void* instance) {
    return static_cast<API*>(static_cast<Impl*>(instance));
}

template <typename Impl, typename APIList>
struct CastTable;
template <typename Impl, typename... APIs>
struct CastTable<Impl, SRLTypeList<APIs...>> {
    static_assert((std::is_convertible_v<Impl*, APIs*> && ...),
                  "an implementation must derive publicly from every API it serves");
    static constexpr SRLAPICast value[] = {{&SRLAPIRecord<APIs>, &upcast<Impl, APIs>}..., {nullptr, nullptr}};
};

template <typename T>
SRLInstanceTypeRef nativeInstanceType() {
    return SRLMakeNativeType<T>();
}

template <typename Impl>
constexpr SRLImplementationInstanceTypeData configurationTypeData() {
    using Decl = SRLImplementationDeclaration<Impl>;
    if constexpr (HasConfiguration<Decl>) {
        return {nullptr, &nativeInstanceType<typename Decl::Configuration>};
    } else {
        return {};
    }
}

template <typename Impl>
constexpr bool configurationRequired() {
    using Decl = SRLImplementationDeclaration<Impl>;
    if constexpr (HasConfiguration<Decl>) {
        return Decl::configurationRequired;
    } else {
        return false;
    }
}

template <typename Impl>
SRLInstance factoryThunk(SRLRegistry& registry, const SRLScopeTagSet* tags);

}  // namespace srl_detail

// The one implementation record of |Impl| in the process.
template <typename Impl>
inline constexpr _SRLImplementationRegistrationData SRLImplementationRecord = {
    srl_detail::identifierOf<Impl>(),
    {nullptr, &srl_detail::nativeInstanceType<Impl>},
    srl_detail::configurationTypeData<Impl>(),
    &srl_detail::factoryThunk<Impl>,
    SRLImplementationDeclaration<Impl>::scope,
    SRLImplementationKindFunction,
    SRLImplementationKindFunction,
    static_cast<uint8_t>(SRLImplementationDeclaration<Impl>::lifetime),
    srl_detail::HasConfiguration<SRLImplementationDeclaration<Impl>> ? 1 : 0,
    srl_detail::configurationRequired<Impl>() ? 1 : 0,
    srl_detail::CastTable<Impl, typename SRLImplementationDeclaration<Impl>::APIs>::value,
};

// What a factory gets: the registry that was asked, the tags masked to the
// implementation's scopes, its configuration and its dependencies.
template <typename Impl>
class SRLFactoryContext {
public:
    SRLFactoryContext(SRLRegistry& registry, const SRLScopeTagSet& tags) : registry_(registry), tags_(tags) {}

    SRLRegistry& registry() const { return registry_; }
    const SRLScopeTagSet& tags() const { return tags_; }
    // The account or call tag at |index|; a missing one reports and gives null.
    SRLScopeTagRef tag(size_t index) const { return SRLScopeTagSetTagForIndex(tags_, index); }

    // The implementation's configuration object, made once per registry by
    // the callback its bindings module gives; null when there is none.
    auto configuration() const {
        using Config = typename SRLImplementationDeclaration<Impl>::Configuration;
        return std::static_pointer_cast<Config>(
            registry_.internalImplementationConfigForIdentifier(&SRLImplementationRecord<Impl>));
    }

    // The composed dependencies, each resolved through the registry on first
    // use with these tags.
    template <typename Dependencies>
    std::shared_ptr<const Dependencies> dependencies() const {
        return SRLMakeImplDependencies<Dependencies>(registry_.weak_from_this(), tags_,
                                                     SRLImplementationDeclaration<Impl>::scope);
    }

private:
    SRLRegistry& registry_;
    const SRLScopeTagSet& tags_;
};

template <typename Impl>
SRLInstance srl_detail::factoryThunk(SRLRegistry& registry, const SRLScopeTagSet* tags) {
    SRLFactoryContext<Impl> context(registry, *tags);
    std::shared_ptr<Impl> instance = SRLImplementationDeclaration<Impl>::make(context);
    return SRLInstance(std::move(instance));
}
