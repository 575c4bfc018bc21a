#include "app/ServiceRegistry/SRLInstanceType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>

#include "app/Logging/OIVErrorHandler.h"

namespace {

size_t classHash(const SRLClass* cls) { return std::hash<const void*>()(cls); }
size_t protocolHash(const SRLProtocol* protocol) {
    return protocol ? std::hash<std::string>()(protocol->name) : 0;
}
bool protocolsEqual(const SRLProtocol* a, const SRLProtocol* b) {
    if (!a || !b) return a == b;
    return a == b || a->name == b->name;
}

}  // namespace

bool SRLInstanceTypesEqual(const SRLInstanceTypeRef& a, const SRLInstanceTypeRef& b) {
    if (!a || !b) return !a && !b;
    return a == b || a->isEqual(*b);
}

size_t SRLInstanceTypeHash(const SRLInstanceTypeRef& type) { return type ? type->hash() : 0; }

std::string SRLDemangledTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::shared_ptr<const SRLClassType> SRLClassType::create(const SRLClass* concreteClass) {
    if (!concreteClass) {
        OIV_REPORT_ERROR("SRLClassType's concreteClass must not be nil.");
        return nullptr;
    }
    return std::make_shared<const SRLClassType>(concreteClass);
}

bool SRLClassType::doesRepresentSupertypeOfClass(const SRLClass* cls) const {
    return cls && cls->isSubclassOf(*concreteClass_);
}

std::string SRLClassType::description() const { return concreteClass_->name; }

size_t SRLClassType::hash() const { return classHash(concreteClass_); }

bool SRLClassType::isEqual(const SRLInstanceType& other) const {
    auto* o = dynamic_cast<const SRLClassType*>(&other);
    return o && o->concreteClass_ == concreteClass_;
}

std::shared_ptr<const SRLProtocolType> SRLProtocolType::create(const SRLProtocol* concreteProtocol) {
    if (!concreteProtocol) {
        OIV_REPORT_ERROR("SRLProtocolType's concreteProtocol must not be nil.");
        return nullptr;
    }
    return std::make_shared<const SRLProtocolType>(concreteProtocol);
}

bool SRLProtocolType::doesRepresentSupertypeOfClass(const SRLClass* cls) const {
    return cls && cls->conformsTo(*concreteProtocol_);
}

std::string SRLProtocolType::description() const { return "id<" + concreteProtocol_->name + ">"; }

size_t SRLProtocolType::hash() const { return protocolHash(concreteProtocol_); }

bool SRLProtocolType::isEqual(const SRLInstanceType& other) const {
    auto* o = dynamic_cast<const SRLProtocolType*>(&other);
    return o && protocolsEqual(o->concreteProtocol_, concreteProtocol_);
}

std::shared_ptr<const SRLClassProtocolType> SRLClassProtocolType::create(const SRLClass* concreteClass,
                                                                         const SRLProtocol* concreteProtocol) {
    if (!concreteClass || !concreteProtocol) {
        OIV_REPORT_ERROR("concreteClass and concreteProtocol must be provided.");
        return nullptr;
    }
    return std::make_shared<const SRLClassProtocolType>(concreteClass, concreteProtocol);
}

bool SRLClassProtocolType::doesRepresentSupertypeOfClass(const SRLClass* cls) const {
    return cls && cls->conformsTo(*concreteProtocol_) && cls->isSubclassOf(*concreteClass_);
}

std::string SRLClassProtocolType::description() const {
    return concreteClass_->name + "<" + concreteProtocol_->name + ">";
}

size_t SRLClassProtocolType::hash() const { return classHash(concreteClass_) + 41 * protocolHash(concreteProtocol_); }

bool SRLClassProtocolType::isEqual(const SRLInstanceType& other) const {
    auto* o = dynamic_cast<const SRLClassProtocolType*>(&other);
    return o && protocolsEqual(o->concreteProtocol_, concreteProtocol_) && o->concreteClass_ == concreteClass_;
}

SRLInstanceTypeRef SRLMakeInstanceTypeContainer(const SRLClass* instanceClass, const SRLProtocol* instanceProtocol) {
    if (instanceClass && instanceProtocol) return SRLClassProtocolType::create(instanceClass, instanceProtocol);
    if (instanceProtocol) return SRLProtocolType::create(instanceProtocol);
    if (instanceClass) return SRLClassType::create(instanceClass);
    OIV_REPORT_ERROR("Either instanceClass or instanceProtocol must be provided.");
    return nullptr;
}
