#include "app/ServiceRegistry/SRLBindingsModule.h"

#include <algorithm>
#include <mutex>

namespace {

struct ConfigurationEntry {
    const _SRLImplementationRegistrationData* implementation;
    SRLConfigurationCallback callback;                   // static callback, or
    std::function<SRLConfigurationCallback()> maker;  // made when the map is built
};

// What a built module points into; never freed, like generated read-only data.
struct ModuleStorage {
    std::vector<std::vector<const _SRLImplementationRegistrationData*>> implementationLists;
    std::vector<_SRLBindingRegistrationData> bindings;
    _SRLBindingsRegistrationData module{};
};

// Keeps every built module reachable for the life of the process.
std::vector<std::unique_ptr<ModuleStorage>>& builtModules() {
    static auto* modules = new std::vector<std::unique_ptr<ModuleStorage>>();
    return *modules;
}

std::mutex builtModulesMutex;

}  // namespace

struct SRLBindingsModuleBuilder::Contents {
    std::vector<const _SRLAPIRegistrationData*> apis;  // first-binding order
    std::vector<std::vector<const _SRLImplementationRegistrationData*>> implementations;
    std::vector<ConfigurationEntry> configurations;
    bool multipleModulesAllowed = false;
    std::function<SRLNameAliasTable()> nameAliasProvider;
};

SRLBindingsModuleBuilder::SRLBindingsModuleBuilder() : contents_(std::make_unique<Contents>()) {}
SRLBindingsModuleBuilder::~SRLBindingsModuleBuilder() = default;

void SRLBindingsModuleBuilder::addBinding(const _SRLAPIRegistrationData* api,
                                          const std::vector<const _SRLImplementationRegistrationData*>& impls) {
    if (!api) return;
    auto& c = *contents_;
    auto it = std::find(c.apis.begin(), c.apis.end(), api);
    size_t index = static_cast<size_t>(it - c.apis.begin());
    if (it == c.apis.end()) {
        c.apis.push_back(api);
        c.implementations.emplace_back();
    }
    for (const auto* impl : impls) {
        if (impl) c.implementations[index].push_back(impl);
    }
}

void SRLBindingsModuleBuilder::addConfigurationCallback(const _SRLImplementationRegistrationData* implementation,
                                                        SRLConfigurationCallback callback) {
    contents_->configurations.push_back({implementation, std::move(callback), nullptr});
}

void SRLBindingsModuleBuilder::addConfigurationCallbackMaker(
    const _SRLImplementationRegistrationData* implementation, std::function<SRLConfigurationCallback()> maker) {
    contents_->configurations.push_back({implementation, nullptr, std::move(maker)});
}

void SRLBindingsModuleBuilder::setMultipleModulesAllowed(bool allowed) { contents_->multipleModulesAllowed = allowed; }

void SRLBindingsModuleBuilder::setNameAliasProvider(std::function<SRLNameAliasTable()> provider) {
    contents_->nameAliasProvider = std::move(provider);
}

const _SRLBindingsRegistrationData* SRLBindingsModuleBuilder::build() const {
    const auto& c = *contents_;
    auto owned = std::make_unique<ModuleStorage>();
    ModuleStorage* storage = owned.get();
    {
        std::lock_guard guard(builtModulesMutex);
        builtModules().push_back(std::move(owned));
    }

    std::vector<size_t> order(c.apis.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return SRLAPINameLess(c.apis[a]->nameView(), c.apis[b]->nameView()); });

    storage->implementationLists.reserve(order.size());
    storage->bindings.reserve(order.size());
    for (size_t i : order) {
        auto list = c.implementations[i];
        list.push_back(nullptr);
        storage->implementationLists.push_back(std::move(list));
        storage->bindings.push_back({c.apis[i], storage->implementationLists.back().data()});
    }

    auto& module = storage->module;
    module.firstBinding = storage->bindings.data();
    module.endOfBindings = storage->bindings.data() + storage->bindings.size();
    module.multipleModulesAllowed = c.multipleModulesAllowed;
    module.nameAliasProvider = c.nameAliasProvider;
    module.configurationProvider = [entries = c.configurations]() {
        SRLConfigurationProviderMap map;
        for (const auto& entry : entries) {
            SRLConfigurationCallback callback = entry.maker ? entry.maker() : entry.callback;
            if (entry.implementation && callback) map.emplace(entry.implementation, std::move(callback));
        }
        return map;
    };
    return &module;
}
