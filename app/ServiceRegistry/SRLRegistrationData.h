#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "app/ServiceRegistry/SRLInstanceType.h"
#include "app/ServiceRegistry/SRLRuntimeTypes.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

// The static records that bindings are made of. They live in read-only data
// for the whole process; the registry keys its tables on their addresses.

class SRLRegistry;

// A service instance with its type erased. Made by a factory as a pointer to
// the implementation object; the registry adjusts it to the API asked for.
using SRLInstance = std::shared_ptr<void>;

// Kinds of the API record's instance type.
enum : uint8_t {
    SRLAPIKindNames = 0,     // interface name and/or class name
    SRLAPIKindFunction = 1,  // function, for APIs declared as C++ types
    SRLAPIKindInvalid = 2,
};

// Kinds of the implementation record's (and its configuration's) instance type.
enum : uint8_t {
    SRLImplementationKindClassName = 0,
    SRLImplementationKindFunction = 1,
    SRLImplementationKindNone = 2,  // configurations: invalid
};

// Lifetime of an implementation's instances.
enum SRLLifetime : uint8_t {
    SRLLifetimeMemoized = 0,  // one instance per scope
    SRLLifetimeDirect = 1,    // a new instance on every lookup
};

struct _SRLAPIRegistrationData;
using SRLAPIInstanceTypeFunction = SRLInstanceTypeRef (*)(const _SRLAPIRegistrationData*);
using SRLInstanceTypeFunction = SRLInstanceTypeRef (*)();

struct SRLAPIInstanceTypeData {
    const char* protocolName = nullptr;  // kind 0, may be null
    const char* className = nullptr;     // kind 0, may be null
    SRLAPIInstanceTypeFunction function = nullptr;  // kind 1
};

// One per service interface, unique in the process.
struct _SRLAPIRegistrationData {
    const char* name;  // the interface name followed by "_API"
    SRLAPIInstanceTypeData instanceType;
    SRLScopeType scope;
    uint16_t nameLength;
    uint8_t kind : 2;
    uint8_t multiBound : 1;

    std::string_view nameView() const { return {name, nameLength}; }
};

struct SRLImplementationInstanceTypeData {
    const char* className = nullptr;              // kind 0
    SRLInstanceTypeFunction function = nullptr;  // kind 1
};

// Turns the pointer a factory made into the pointer of one API's base object.
struct SRLAPICast {
    const _SRLAPIRegistrationData* api;
    void* (*toAPI)(void* instance);
};

// Makes an instance for the masked tags; may give null. |registry| is the
// registry that was asked, for the configuration and the dependencies.
using SRLFactoryFunction = SRLInstance (*)(SRLRegistry& registry, const SRLScopeTagSet* tags);

struct _SRLImplementationRegistrationData {
    // The implementation name, "_", and each API name it serves without
    // "_API".
    const char* identifier;
    SRLImplementationInstanceTypeData instanceType;
    SRLImplementationInstanceTypeData configurationInstanceType;
    SRLFactoryFunction factory;
    SRLScopeType scope;  // a subset of each API's scope
    uint8_t kind : 2;
    uint8_t configurationKind : 2;
    uint8_t lifetime : 1;
    uint8_t hasConfiguration : 1;
    uint8_t configurationRequired : 1;
    // One entry per API served, ended by an entry with a null API. Null when
    // the factory's pointer already is the pointer every API expects.
    const SRLAPICast* apiCasts;
};

// One API and its implementations.
struct _SRLBindingRegistrationData {
    const _SRLAPIRegistrationData* api;
    // Null-terminated; an empty list declares the API as unbound.
    const _SRLImplementationRegistrationData* const* implementations;
};

using SRLConfigurationCallback = std::function<SRLInstance()>;
using SRLConfigurationProviderMap =
    std::unordered_map<const _SRLImplementationRegistrationData*, SRLConfigurationCallback>;

// A bindings module: its binding records are sorted by API-name length, then
// bytes, with one record per API.
struct _SRLBindingsRegistrationData {
    const _SRLBindingRegistrationData* firstBinding;
    const _SRLBindingRegistrationData* endOfBindings;
    std::function<SRLConfigurationProviderMap()> configurationProvider;
    bool multipleModulesAllowed = false;
    std::function<SRLNameAliasTable()> nameAliasProvider;  // optional
};

// Orders binding records the way modules are sorted.
bool SRLAPINameLess(std::string_view a, std::string_view b);

// Instance type of an API record. An invalid kind reports and stops the
// process.
SRLInstanceTypeRef SRLAPIRegistrationDataInstanceType(const _SRLAPIRegistrationData* api);
// Instance type of an implementation record; null for kind 2.
SRLInstanceTypeRef SRLImplementationRegistrationDataInstanceType(const _SRLImplementationRegistrationData* impl);
// Configuration type, only when the record has a configuration. An invalid
// kind reports and stops the process.
SRLInstanceTypeRef SRLImplementationRegistrationDataConfigInstanceType(const _SRLImplementationRegistrationData* impl);
