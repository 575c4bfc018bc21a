#include "app/ServiceRegistry/SRLRuntimeTypes.h"

#include <mutex>

namespace {

struct RuntimeTables {
    std::mutex mutex;
    std::unordered_map<std::string, const SRLClass*> classes;
    std::unordered_map<std::string, const SRLProtocol*> protocols;
    SRLNameAliasTable aliases;
};

RuntimeTables& tables() {
    static auto* t = new RuntimeTables();  // never destroyed: records outlive static destruction
    return *t;
}

std::string resolvedName(const RuntimeTables& t, std::string_view name) {
    auto it = t.aliases.find(std::string(name));
    return it == t.aliases.end() ? std::string(name) : it->second;
}

}  // namespace

bool SRLProtocol::conformsTo(const SRLProtocol& other) const {
    if (this == &other || name == other.name) return true;
    for (const SRLProtocol* p : adopted) {
        if (p && p->conformsTo(other)) return true;
    }
    return false;
}

bool SRLClass::isSubclassOf(const SRLClass& other) const {
    for (const SRLClass* c = this; c; c = c->superclass) {
        if (c == &other) return true;
    }
    return false;
}

bool SRLClass::conformsTo(const SRLProtocol& protocol) const {
    for (const SRLClass* c = this; c; c = c->superclass) {
        for (const SRLProtocol* p : c->protocols) {
            if (p && p->conformsTo(protocol)) return true;
        }
    }
    return false;
}

void SRLRegisterClass(const SRLClass* cls) {
    if (!cls) return;
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    t.classes[cls->name] = cls;
}

void SRLRegisterProtocol(const SRLProtocol* protocol) {
    if (!protocol) return;
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    t.protocols[protocol->name] = protocol;
}

const SRLClass* SRLClassNamed(std::string_view name) {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    auto it = t.classes.find(resolvedName(t, name));
    return it == t.classes.end() ? nullptr : it->second;
}

const SRLProtocol* SRLProtocolNamed(std::string_view name) {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    auto it = t.protocols.find(resolvedName(t, name));
    return it == t.protocols.end() ? nullptr : it->second;
}

void SRLSetNameAliasTable(SRLNameAliasTable table) {
    auto& t = tables();
    std::lock_guard lock(t.mutex);
    t.aliases = std::move(table);
}
