#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Classes and interfaces that binding records name as text. C++ has no
// run-time class list, so the program registers the ones such records name.

struct SRLProtocol {
    std::string name;
    // Interfaces this one adopts.
    std::vector<const SRLProtocol*> adopted;

    bool conformsTo(const SRLProtocol& other) const;
};

struct SRLClass {
    std::string name;
    const SRLClass* superclass = nullptr;
    std::vector<const SRLProtocol*> protocols;

    // This class or one of its superclasses is |other|.
    bool isSubclassOf(const SRLClass& other) const;
    // This class or a superclass adopts |protocol| (directly or through
    // adopted interfaces).
    bool conformsTo(const SRLProtocol& protocol) const;
};

// Registrations live for the whole process; a later one of the same name
// replaces the earlier.
void SRLRegisterClass(const SRLClass* cls);
void SRLRegisterProtocol(const SRLProtocol* protocol);

// Look-ups by name, after the name-alias table when one is installed.
const SRLClass* SRLClassNamed(std::string_view name);
const SRLProtocol* SRLProtocolNamed(std::string_view name);

using SRLNameAliasTable = std::unordered_map<std::string, std::string>;
// Installed by bindings modules that rename classes or interfaces.
void SRLSetNameAliasTable(SRLNameAliasTable table);
