#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "app/ServiceRegistry/SRLRuntimeTypes.h"

// What kind of object an API or an implementation stands for, so that the
// registry can check that an implementation fits its API. Immutable; copying
// returns the same object.
class SRLInstanceType : public std::enable_shared_from_this<SRLInstanceType> {
public:
    virtual ~SRLInstanceType() = default;

    // Whether an instance of |cls| is an instance of this type.
    virtual bool doesRepresentSupertypeOfClass(const SRLClass* cls) const = 0;
    virtual std::string description() const = 0;
    virtual std::string debugDescription() const { return description(); }
    virtual size_t hash() const = 0;
    virtual bool isEqual(const SRLInstanceType& other) const = 0;

    std::shared_ptr<const SRLInstanceType> copy() const { return shared_from_this(); }
};

using SRLInstanceTypeRef = std::shared_ptr<const SRLInstanceType>;

// Both null, or both present and equal.
bool SRLInstanceTypesEqual(const SRLInstanceTypeRef& a, const SRLInstanceTypeRef& b);
// 0 for null.
size_t SRLInstanceTypeHash(const SRLInstanceTypeRef& type);

// A class or any subclass of it.
class SRLClassType final : public SRLInstanceType {
public:
    // A null class reports and gives null.
    static std::shared_ptr<const SRLClassType> create(const SRLClass* concreteClass);
    explicit SRLClassType(const SRLClass* concreteClass) : concreteClass_(concreteClass) {}

    const SRLClass* concreteClass() const { return concreteClass_; }
    bool doesRepresentSupertypeOfClass(const SRLClass* cls) const override;
    std::string description() const override;
    size_t hash() const override;
    bool isEqual(const SRLInstanceType& other) const override;

private:
    const SRLClass* concreteClass_;
};

// Any class that adopts an interface.
class SRLProtocolType final : public SRLInstanceType {
public:
    static std::shared_ptr<const SRLProtocolType> create(const SRLProtocol* concreteProtocol);
    explicit SRLProtocolType(const SRLProtocol* concreteProtocol) : concreteProtocol_(concreteProtocol) {}

    const SRLProtocol* concreteProtocol() const { return concreteProtocol_; }
    bool doesRepresentSupertypeOfClass(const SRLClass* cls) const override;
    std::string description() const override;
    size_t hash() const override;
    bool isEqual(const SRLInstanceType& other) const override;

private:
    const SRLProtocol* concreteProtocol_;
};

// A class (or subclass) that also adopts an interface.
class SRLClassProtocolType final : public SRLInstanceType {
public:
    static std::shared_ptr<const SRLClassProtocolType> create(const SRLClass* concreteClass,
                                                              const SRLProtocol* concreteProtocol);
    SRLClassProtocolType(const SRLClass* cls, const SRLProtocol* protocol)
        : concreteClass_(cls), concreteProtocol_(protocol) {}

    const SRLClass* concreteClass() const { return concreteClass_; }
    const SRLProtocol* concreteProtocol() const { return concreteProtocol_; }
    bool doesRepresentSupertypeOfClass(const SRLClass* cls) const override;
    std::string description() const override;
    size_t hash() const override;
    bool isEqual(const SRLInstanceType& other) const override;

private:
    const SRLClass* concreteClass_;
    const SRLProtocol* concreteProtocol_;
};

std::string SRLDemangledTypeName(const std::type_info& type);

// A C++ type. Type-checked at compile time by the binding templates, so it
// accepts every class at run time.
template <typename T>
class SRLNativeType final : public SRLInstanceType {
public:
    bool doesRepresentSupertypeOfClass(const SRLClass*) const override { return true; }
    std::string description() const override { return SRLDemangledTypeName(typeid(T)); }
    std::string debugDescription() const override { return "SRLNativeType<" + description() + ">"; }
    size_t hash() const override { return std::type_index(typeid(T)).hash_code(); }
    bool isEqual(const SRLInstanceType& other) const override {
        return dynamic_cast<const SRLNativeType<T>*>(&other) != nullptr;
    }
};

template <typename T>
SRLInstanceTypeRef SRLMakeNativeType() {
    return std::make_shared<const SRLNativeType<T>>();
}

// Class and interface: SRLClassProtocolType; only one of them: SRLProtocolType
// or SRLClassType; neither reports and gives null.
SRLInstanceTypeRef SRLMakeInstanceTypeContainer(const SRLClass* instanceClass, const SRLProtocol* instanceProtocol);
