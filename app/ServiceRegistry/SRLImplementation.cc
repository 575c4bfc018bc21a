#include "app/ServiceRegistry/SRLImplementation.h"

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLFormat.h"

SRLImplementationConfigurationRef SRLImplementationConfiguration::create(SRLInstanceTypeRef instanceType,
                                                                         bool required) {
    if (!instanceType) {
        OIV_REPORT_ERROR("SRLImplementationConfiguration requires a non-nil instanceType.");
        return nullptr;
    }
    return std::make_shared<const SRLImplementationConfiguration>(std::move(instanceType), required);
}

std::string SRLImplementationConfiguration::description() const {
    return SRLFormat("%@<instanceType: %@, required: %d>", "SRLImplementationConfiguration", instanceType_,
                     required_ ? 1 : 0);
}

uint64_t SRLImplementationConfiguration::hash() const {
    return static_cast<uint64_t>(instanceType_->hash()) * 41 + (required_ ? 1 : 0);
}

bool SRLImplementationConfiguration::isEqual(const SRLImplementationConfiguration& other) const {
    return required_ == other.required_ && SRLInstanceTypesEqual(instanceType_, other.instanceType_);
}

SRLImplementation::SRLImplementation(std::string_view identifier, SRLInstanceTypeRef instanceType, uint64_t lifetime,
                                     SRLScopeType scope, SRLFactoryBlock factoryBlock,
                                     SRLImplementationConfigurationRef configuration, const SRLAPICast* apiCasts)
    : identifier_(identifier),
      scopeType_(scope),
      instanceType_(std::move(instanceType)),
      lifetime_(lifetime),
      factoryBlock_(std::move(factoryBlock)),
      configuration_(std::move(configuration)),
      apiCasts_(apiCasts) {}

bool SRLImplementation::servesAPI(const _SRLAPIRegistrationData* api) const {
    if (!apiCasts_) return true;
    for (const SRLAPICast* cast = apiCasts_; cast->api; ++cast) {
        if (cast->api == api) return true;
    }
    return false;
}

SRLInstance SRLImplementation::instanceForAPI(const SRLInstance& instance, const _SRLAPIRegistrationData* api) const {
    if (!instance || !apiCasts_) return instance;
    for (const SRLAPICast* cast = apiCasts_; cast->api; ++cast) {
        if (cast->api == api) return SRLInstance(instance, cast->toAPI(instance.get()));
    }
    return nullptr;
}

std::string SRLImplementation::description() const {
    return SRLFormat("%@<%p, identifier: %s, instanceType: %@, lifetime: %lu, scopeType: %llu, configuration: %@>",
                     "SRLImplementation", static_cast<const void*>(this), std::string(identifier_).c_str(),
                     instanceType_, static_cast<unsigned long>(lifetime_), static_cast<unsigned long long>(scopeType_),
                     configuration_ ? configuration_->description() : std::string("None"));
}

uint64_t SRLImplementation::hash() const {
    uint64_t h = SRLInstanceTypeHash(instanceType_);
    h = h * 41 + lifetime_;
    h = h * 41 + scopeType_;
    h = h * 41 + (configuration_ ? configuration_->hash() : 0);
    h = h * 41 + std::hash<std::string_view>()(identifier_);
    return h;
}

bool SRLImplementation::isEqual(const SRLImplementation& other) const {
    if (identifier_ != other.identifier_) return false;
    if (!SRLInstanceTypesEqual(instanceType_, other.instanceType_)) return false;
    if (lifetime_ != other.lifetime_ || scopeType_ != other.scopeType_) return false;
    if (!configuration_ || !other.configuration_) return !configuration_ && !other.configuration_;
    return configuration_->isEqual(*other.configuration_);
}
