#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLRegistrationData.h"
#include "app/ServiceRegistry/SRLRuntimeTypes.h"

// Assembles a bindings module: its binding records (sorted as the registry's
// binary search expects, one per API) and its configuration map.
class SRLBindingsModuleBuilder {
public:
    SRLBindingsModuleBuilder();
    ~SRLBindingsModuleBuilder();

    // Binds |api| to |implementations| (adding to an earlier binding of the
    // same API); an empty list declares the API without an implementation.
    void addBinding(const _SRLAPIRegistrationData* api,
                    const std::vector<const _SRLImplementationRegistrationData*>& implementations);

    template <typename API, typename... Impls>
    void bind() {
        static_assert((std::is_convertible_v<Impls*, API*> && ...), "an implementation must derive from its API");
        addBinding(&SRLAPIRecord<API>, {&SRLImplementationRecord<Impls>...});
    }
    template <typename API>
    void declareUnbound() {
        addBinding(&SRLAPIRecord<API>, {});
    }

    // A configuration callback of an implementation; an implementation given
    // two keeps the first.
    void addConfigurationCallback(const _SRLImplementationRegistrationData* implementation,
                                  SRLConfigurationCallback callback);
    // A function that makes the callback when the configuration map is built;
    // the map keeps the callback it returns.
    void addConfigurationCallbackMaker(const _SRLImplementationRegistrationData* implementation,
                                       std::function<SRLConfigurationCallback()> maker);

    // Typed forms: the callback makes the implementation's declared
    // configuration type.
    template <typename Impl>
    using ConfigurationMaker =
        std::function<std::shared_ptr<typename SRLImplementationDeclaration<Impl>::Configuration>()>;

    template <typename Impl>
    void addConfiguration(ConfigurationMaker<Impl> makeConfiguration) {
        addConfigurationCallback(&SRLImplementationRecord<Impl>, erased<Impl>(std::move(makeConfiguration)));
    }
    template <typename Impl>
    void addConfigurationMaker(std::function<ConfigurationMaker<Impl>()> makeCallback) {
        addConfigurationCallbackMaker(&SRLImplementationRecord<Impl>, [make = std::move(makeCallback)]() {
            return erased<Impl>(make());
        });
    }

    void setMultipleModulesAllowed(bool allowed);
    void setNameAliasProvider(std::function<SRLNameAliasTable()> provider);

    // The module record, kept for the rest of the process.
    const _SRLBindingsRegistrationData* build() const;

private:
    template <typename Impl>
    static SRLConfigurationCallback erased(ConfigurationMaker<Impl> make) {
        if (!make) return nullptr;
        return [make = std::move(make)]() -> SRLInstance { return make(); };
    }

    struct Contents;
    std::unique_ptr<Contents> contents_;
};
