#pragma once

// Composed dependencies of an implementation: one Lazy per dependency,
// resolved through the registry on first use, so a missing binding surfaces
// only when it is used and dependencies may refer back to their user. A
// resolved dependency is held strongly: two services that resolve each other
// keep each other alive until one of them drops its dependencies object.
//
//   using QEMClockImplDependencies = SRLImplDependencies<QEMTimeSource, SRLOptional<QEMLogger>>;
//   deps->get<QEMTimeSource>();   // required lookup on first call
//   deps->get<QEMLogger>();       // optional lookup: null without a report

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/ServiceRegistry/Lazy.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

// Marks a dependency resolved with the optional lookup.
template <typename API>
struct SRLOptional {};

template <typename D>
struct SRLDependencyTraits {
    using API = D;
    static constexpr bool optional = false;
};
template <typename A>
struct SRLDependencyTraits<SRLOptional<A>> {
    using API = A;
    static constexpr bool optional = true;
};

namespace srl_detail {

template <typename API, typename... Ds>
constexpr size_t dependencyIndex() {
    constexpr bool matches[] = {std::is_same_v<API, typename SRLDependencyTraits<Ds>::API>..., false};
    for (size_t i = 0; i < sizeof...(Ds); ++i) {
        if (matches[i]) return i;
    }
    return sizeof...(Ds);
}

}  // namespace srl_detail

// The dependencies an implementation receives. Tests may subclass it with
// fixed values (or use SRLImplDependenciesImpl's value constructor).
template <typename... Ds>
class SRLImplDependencies {
public:
    virtual ~SRLImplDependencies() = default;

    template <typename API>
    std::shared_ptr<API> get() const {
        constexpr size_t index = srl_detail::dependencyIndex<API, Ds...>();
        static_assert(index < sizeof...(Ds), "not one of the declared dependencies");
        return std::static_pointer_cast<API>(dependencyAt(index));
    }

protected:
    virtual SRLInstance dependencyAt(size_t index) const = 0;
};

template <typename... Ds>
class SRLImplDependenciesImpl final : public SRLImplDependencies<Ds...> {
public:
    // Each dependency is looked up in |registry| with |tags| (the
    // implementation's own, of scope |implScope|) narrowed to the dependency
    // API's scope. A dependency of wider scope than the implementation is
    // refused when used.
    SRLImplDependenciesImpl(std::weak_ptr<SRLRegistry> registry, const SRLScopeTagSet& tags, SRLScopeType implScope)
        : lazies_{Lazy<SRLInstance>(resolver<Ds>(registry, tags, implScope))...} {}

    // Fixed values.
    explicit SRLImplDependenciesImpl(std::shared_ptr<typename SRLDependencyTraits<Ds>::API>... values)
        : lazies_{Lazy<SRLInstance>::withValue(SRLInstance(std::move(values)))...} {}

private:
    template <typename D>
    static std::function<SRLInstance()> resolver(std::weak_ptr<SRLRegistry> registry, SRLScopeTagSet tags,
                                                 SRLScopeType implScope) {
        return [registry = std::move(registry), tags = std::move(tags), implScope]() -> SRLInstance {
            auto strong = registry.lock();
            if (!strong) return nullptr;
            using Traits = SRLDependencyTraits<D>;
            const _SRLAPIRegistrationData* api = &SRLAPIRecord<typename Traits::API>;
            auto narrowed = SRLScopeTagSetMaskingWithScopes(tags, implScope, api->scope);
            if (!narrowed) return nullptr;
            return Traits::optional ? strong->internalOptionalService(api, *narrowed)
                                    : strong->internalService(api, *narrowed);
        };
    }

    SRLInstance dependencyAt(size_t index) const override { return lazies_[index].get(); }

    std::array<Lazy<SRLInstance>, sizeof...(Ds)> lazies_;
};

template <typename Dependencies>
struct SRLImplDependenciesMaker;
template <typename... Ds>
struct SRLImplDependenciesMaker<SRLImplDependencies<Ds...>> {
    static std::shared_ptr<const SRLImplDependencies<Ds...>> make(std::weak_ptr<SRLRegistry> registry,
                                                                  const SRLScopeTagSet& tags, SRLScopeType implScope) {
        return std::make_shared<const SRLImplDependenciesImpl<Ds...>>(std::move(registry), tags, implScope);
    }
};

// The registry-backed dependencies object for |Dependencies| (an
// SRLImplDependencies<...>).
template <typename Dependencies>
std::shared_ptr<const Dependencies> SRLMakeImplDependencies(std::weak_ptr<SRLRegistry> registry,
                                                            const SRLScopeTagSet& tags, SRLScopeType implScope) {
    return SRLImplDependenciesMaker<Dependencies>::make(std::move(registry), tags, implScope);
}
