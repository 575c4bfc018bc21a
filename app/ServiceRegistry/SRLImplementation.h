#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/ServiceRegistry/SRLInstanceType.h"
#include "app/ServiceRegistry/SRLRegistrationData.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

// Which configuration object an implementation's factory asks the registry for.
class SRLImplementationConfiguration {
public:
    // A null type reports and gives null.
    static std::shared_ptr<const SRLImplementationConfiguration> create(SRLInstanceTypeRef instanceType,
                                                                        bool required);
    SRLImplementationConfiguration(SRLInstanceTypeRef instanceType, bool required)
        : instanceType_(std::move(instanceType)), required_(required) {}

    const SRLInstanceTypeRef& instanceType() const { return instanceType_; }
    bool isRequired() const { return required_; }

    std::string description() const;
    uint64_t hash() const;
    bool isEqual(const SRLImplementationConfiguration& other) const;

private:
    SRLInstanceTypeRef instanceType_;
    bool required_;
};

using SRLImplementationConfigurationRef = std::shared_ptr<const SRLImplementationConfiguration>;

// Makes an instance for the tags of a lookup, in the registry that was asked.
using SRLFactoryBlock = std::function<SRLInstance(SRLRegistry& registry, const SRLScopeTagSet& tags)>;

// One implementation of an API as the registry holds it. Immutable.
class SRLImplementation {
public:
    // |identifier| is not copied: it must outlive the implementation (records
    // live for the whole process). |apiCasts| as in the record; null when the
    // factory's pointer serves every API as it is.
    SRLImplementation(std::string_view identifier, SRLInstanceTypeRef instanceType, uint64_t lifetime,
                      SRLScopeType scope, SRLFactoryBlock factoryBlock, SRLImplementationConfigurationRef configuration,
                      const SRLAPICast* apiCasts = nullptr);

    std::string_view identifier() const { return identifier_; }
    SRLScopeType scopeType() const { return scopeType_; }
    const SRLInstanceTypeRef& instanceType() const { return instanceType_; }
    uint64_t lifetime() const { return lifetime_; }
    const SRLFactoryBlock& factoryBlock() const { return factoryBlock_; }
    const SRLImplementationConfigurationRef& configuration() const { return configuration_; }
    const SRLAPICast* apiCasts() const { return apiCasts_; }

    // Whether instances can be handed out as |api|: always without casts,
    // else when the casts name it.
    bool servesAPI(const _SRLAPIRegistrationData* api) const;
    // |instance| (as the factory made it) as a pointer to |api|'s base object;
    // null when the implementation does not serve |api|.
    SRLInstance instanceForAPI(const SRLInstance& instance, const _SRLAPIRegistrationData* api) const;

    std::string description() const;
    uint64_t hash() const;
    bool isEqual(const SRLImplementation& other) const;

private:
    std::string_view identifier_;
    SRLScopeType scopeType_;
    SRLInstanceTypeRef instanceType_;
    uint64_t lifetime_;
    SRLFactoryBlock factoryBlock_;
    SRLImplementationConfigurationRef configuration_;
    const SRLAPICast* apiCasts_;
};

using SRLImplementationRef = std::shared_ptr<const SRLImplementation>;

struct SRLImplementationRefHash {
    size_t operator()(const SRLImplementationRef& impl) const { return impl ? impl->hash() : 0; }
};
struct SRLImplementationRefEqual {
    bool operator()(const SRLImplementationRef& a, const SRLImplementationRef& b) const {
        if (!a || !b) return !a && !b;
        return a == b || a->isEqual(*b);
    }
};
