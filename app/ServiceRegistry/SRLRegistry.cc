#include "app/ServiceRegistry/SRLRegistry.h"

#include <cassert>
#include <cstdlib>
#include <map>
#include <string_view>

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLFormat.h"
#include "app/ServiceRegistry/SRLRegistryIvars.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

struct ClassMethod {
    std::string selectorName;
    SRLBindingsModuleMethod method;
};

struct ProcessState {
    std::mutex classMethodsMutex;
    std::vector<ClassMethod> classMethods;

    std::mutex sharedMutex;
    std::shared_ptr<SRLRegistry> shared;

    // Module discovery runs once; other threads wait for it, while the thread
    // running it (a configuration provider that looks something up) goes on.
    std::mutex initializeMutex;
    std::atomic<bool> initialized{false};
};

ProcessState& processState() {
    static auto* state = new ProcessState();  // never destroyed: used until the process ends
    return *state;
}

thread_local bool tInitializing = false;

}  // namespace

// --- Lock ---

void SRLRegistry::Lock::lock() {
    mutex_.lock();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void SRLRegistry::Lock::unlock() {
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

bool SRLRegistry::Lock::isHeldByCurrentThread() const {
    return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// --- Shared instance and module discovery ---

void SRLRegistry::load() { (void)sharedInstance(); }

void SRLRegistry::addClassMethod(std::string selectorName, SRLBindingsModuleMethod method) {
    auto& p = processState();
    std::lock_guard guard(p.classMethodsMutex);
    p.classMethods.push_back({std::move(selectorName), std::move(method)});
}

void SRLRegistry::initializeOnce() {
    auto& p = processState();
    if (p.initialized.load(std::memory_order_acquire) || tInitializing) return;
    std::lock_guard guard(p.initializeMutex);
    if (p.initialized.load(std::memory_order_acquire)) return;
    tInitializing = true;

    std::vector<ClassMethod> methods;
    {
        std::lock_guard methodsGuard(p.classMethodsMutex);
        methods = p.classMethods;
    }
    std::vector<const _SRLBindingsRegistrationData*> modules;
    for (const auto& m : methods) {
        const std::string_view name = m.selectorName;
        if (name.size() > 12 && name.starts_with("srl_bindings") && m.method) {
            if (const auto* module = m.method()) modules.push_back(module);
        }
    }
    std::shared_ptr<SRLRegistry> registry;
    {
        std::lock_guard sharedGuard(p.sharedMutex);
        if (!p.shared) p.shared = create();
        registry = p.shared;
    }
    registry->internalRegisterBindings(modules);

    tInitializing = false;
    p.initialized.store(true, std::memory_order_release);
}

std::shared_ptr<SRLRegistry> SRLRegistry::sharedInstance() {
    initializeOnce();
    auto& p = processState();
    std::lock_guard guard(p.sharedMutex);
    if (!p.shared) p.shared = create();
    return p.shared;
}

std::shared_ptr<SRLRegistry> SRLRegistry::setSharedInstance(std::shared_ptr<SRLRegistry> registry) {
    initializeOnce();
    auto& p = processState();
    std::lock_guard guard(p.sharedMutex);
    std::swap(p.shared, registry);
    return registry;
}

std::shared_ptr<SRLRegistry> SRLRegistrySharedInstanceForProviders() { return SRLRegistry::sharedInstance(); }

// --- Life cycle ---

SRLRegistry::SRLRegistry()
    : ivars_(std::make_unique<SRLRegistryIvars>()), configScope_(std::make_shared<SRLMemoizingScope>()) {}

std::shared_ptr<SRLRegistry> SRLRegistry::create() { return std::shared_ptr<SRLRegistry>(new SRLRegistry()); }

SRLRegistry::~SRLRegistry() {
    // Instances held by the scopes are released on the main thread.
    if (!platform::dispatch::isMainThread()) {
        std::shared_ptr<SRLRegistryIvars> tables(std::move(ivars_));
        std::shared_ptr<SRLMemoizingScope> configScope = std::move(configScope_);
        platform::dispatch::DispatchQueue::main()->async(
            [tables = std::move(tables), configScope = std::move(configScope)]() mutable {
                tables.reset();
                configScope.reset();
            });
    }
}

SRLRegistry::State SRLRegistry::state() const {
    std::lock_guard guard(lock_);
    return ivars_->state;
}

std::shared_ptr<SRLScopeLifecycleDelegate> SRLRegistry::scopeLifecycleDelegate() const {
    std::lock_guard guard(lock_);
    return scopeLifecycleDelegate_.lock();
}

void SRLRegistry::setScopeLifecycleDelegate(const std::shared_ptr<SRLScopeLifecycleDelegate>& delegate) {
    std::lock_guard guard(lock_);
    scopeLifecycleDelegate_ = delegate;
}

// --- Modules ---

void SRLRegistry::internalRegisterBindings(const std::vector<const _SRLBindingsRegistrationData*>& modules) {
    {
        std::lock_guard guard(lock_);
        if (ivars_->state != State::NoModules) {
            OIV_REPORT_ERROR(
                "Trying to register bindings module data twice. This is likely caused by loading multiple bindings "
                "modules in the same app or test." SRL_REGISTRY_HELP_LINE);
            std::abort();
        }
        ivars_->state = State::Registering;
    }
    // The providers run without the lock: a lookup from one of them is
    // reported (state 1) instead of deadlocking.
    for (const auto* module : modules) {
        if (!module) continue;
        SRLConfigurationProviderMap providers;
        if (module->configurationProvider) providers = module->configurationProvider();
        {
            std::lock_guard guard(lock_);
            for (auto& [record, callback] : providers) {
                ivars_->configurationProviders.emplace(record, std::move(callback));
            }
        }
        if (module->nameAliasProvider) SRLSetNameAliasTable(module->nameAliasProvider());
    }
    std::lock_guard guard(lock_);
    for (const auto* module : modules) {
        if (module) ivars_->modules.push_back(module);
    }
    ivars_->state = State::Registered;
}

bool SRLRegistry::multipleBindingsModulesAllowed() {
    std::lock_guard guard(lock_);
    if (!ivars_->multipleModulesAllowed) {
        bool allowed = true;
        for (const auto* module : ivars_->modules) allowed = allowed && module->multipleModulesAllowed;
        ivars_->multipleModulesAllowed = allowed;
    }
    return *ivars_->multipleModulesAllowed;
}

std::vector<const _SRLBindingRegistrationData*> SRLRegistry::registrationDatasForAPILocked(
    const _SRLAPIRegistrationData* api) const {
    std::vector<const _SRLBindingRegistrationData*> found;
    const std::string_view name = api->nameView();
    for (const auto* module : ivars_->modules) {
        const _SRLBindingRegistrationData* low = module->firstBinding;
        const _SRLBindingRegistrationData* high = module->endOfBindings;
        while (low < high) {
            const auto* mid = low + (high - low) / 2;
            if (SRLAPINameLess(mid->api->nameView(), name)) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        if (low != module->endOfBindings && low->api->nameView() == name) found.push_back(low);
    }
    return found;
}

bool SRLRegistry::lazilyRegisterBindingsForAPILocked(const _SRLAPIRegistrationData* api) {
    const auto bindings = registrationDatasForAPILocked(api);
    for (const auto* binding : bindings) registerBindingsLocked(binding);
    return !bindings.empty();
}

void SRLRegistry::registerBindingsLocked(const _SRLBindingRegistrationData* binding) {
    assert(lock_.isHeldByCurrentThread());
    const _SRLAPIRegistrationData* api = binding->api;
    const auto* const* records = binding->implementations;
    if (!records || !*records) {
        if (api->multiBound) {
            ivars_->multiBindings.try_emplace(api);
        } else {
            // An earlier module's binding stays.
            ivars_->singleBindings.try_emplace(api, nullptr);
        }
        return;
    }
    for (; *records; ++records) {
        const _SRLImplementationRegistrationData* record = *records;
        SRLImplementationConfigurationRef configuration;
        if (record->hasConfiguration) {
            configuration = SRLImplementationConfiguration::create(
                SRLImplementationRegistrationDataConfigInstanceType(record), record->configurationRequired);
        }
        auto implementation = std::make_shared<const SRLImplementation>(
            record->identifier, SRLImplementationRegistrationDataInstanceType(record), record->lifetime, record->scope,
            scopedBlockForFactory(record->factory, record, api->scope, record->scope, record->lifetime),
            std::move(configuration), record->apiCasts);
        registerServiceAPILocked(api, std::move(implementation));
    }
}

// --- Registration ---

void SRLRegistry::internalRegisterServiceAPI(const _SRLAPIRegistrationData* api,
                                             SRLImplementationRef implementation) {
    std::lock_guard guard(lock_);
    registerServiceAPILocked(api, std::move(implementation));
}

void SRLRegistry::registerServiceAPILocked(const _SRLAPIRegistrationData* api, SRLImplementationRef implementation) {
    if (!api) {
        OIV_REPORT_ERROR("apiData cannot be nil!");
        return;
    }
    if (!implementation) {
        OIV_REPORT_ERROR("implMetadata cannot be nil!");
        return;
    }
    const SRLInstanceTypeRef& implType = implementation->instanceType();
    const auto* classType = dynamic_cast<const SRLClassType*>(implType.get());
    // An implementation whose casts do not name the API could not be handed
    // out as it.
    bool fits = implementation->servesAPI(api);
    SRLInstanceTypeRef apiType;
    if (classType || !fits) apiType = SRLAPIRegistrationDataInstanceType(api);
    if (classType) fits = fits && apiType && apiType->doesRepresentSupertypeOfClass(classType->concreteClass());
    if (!fits) {
        OIV_REPORT_ERROR("Implementation %@ should conform to %@", implType, apiType);
        return;
    }
    if ((api->scope & implementation->scopeType()) != implementation->scopeType()) {
        OIV_REPORT_ERROR(
            "Cannot bind a implementation to APIs that require a superset of scopes:\nImplementation: %@,\nService "
            "API: %s",
            implementation, api->name);
        return;
    }
    if (api->multiBound) {
        registerMultiboundLocked(std::move(implementation), api);
    } else {
        registerSingleboundLocked(std::move(implementation), api, false);
    }
}

void SRLRegistry::internalRegisterImplementationForSingleboundAPI(SRLImplementationRef implementation,
                                                                  const _SRLAPIRegistrationData* api,
                                                                  bool allowOverridingExistingBinding) {
    if (!api || !implementation) {
        OIV_REPORT_ERROR(!api ? "apiData cannot be nil!" : "implMetadata cannot be nil!");
        return;
    }
    std::lock_guard guard(lock_);
    registerSingleboundLocked(std::move(implementation), api, allowOverridingExistingBinding);
}

void SRLRegistry::internalRegisterImplementationForMultiboundAPI(SRLImplementationRef implementation,
                                                                 const _SRLAPIRegistrationData* api) {
    if (!api || !implementation) {
        OIV_REPORT_ERROR(!api ? "apiData cannot be nil!" : "implMetadata cannot be nil!");
        return;
    }
    std::lock_guard guard(lock_);
    registerMultiboundLocked(std::move(implementation), api);
}

void SRLRegistry::registerSingleboundLocked(SRLImplementationRef implementation, const _SRLAPIRegistrationData* api,
                                            bool allowOverridingExistingBinding) {
    if (api->multiBound) {
        OIV_REPORT_ERROR("Incorrect binding type for %s", api->name);
        return;
    }
    auto it = ivars_->singleBindings.find(api);
    if (it != ivars_->singleBindings.end() && it->second && !allowOverridingExistingBinding) {
        OIV_REPORT_ERROR(
            "Service API is already registered\nService API: %s\nExisting binding implementation: %@\nNew binding "
            "implementation: %@",
            api->name, it->second, implementation);
        return;
    }
    ivars_->singleBindings[api] = std::move(implementation);
}

void SRLRegistry::registerMultiboundLocked(SRLImplementationRef implementation, const _SRLAPIRegistrationData* api) {
    if (!api->multiBound) {
        OIV_REPORT_ERROR("Incorrect binding type for %s", api->name);
        return;
    }
    auto& set = ivars_->multiBindings[api];
    for (const auto& existing : set) {
        if (SRLImplementationRefEqual()(existing, implementation)) return;
    }
    set.push_back(std::move(implementation));
}

// --- Description and copy ---

std::string SRLRegistry::description() const {
    std::map<std::string, std::string> single;
    std::map<std::string, std::string> multi;
    {
        std::lock_guard guard(lock_);
        for (const auto& [api, implementation] : ivars_->singleBindings) {
            if (implementation) single[api->name] = implementation->description();
        }
        for (const auto& [api, set] : ivars_->multiBindings) {
            std::string text = "{(";
            for (size_t i = 0; i < set.size(); ++i) {
                text += (i ? ",\n    " : "\n    ") + set[i]->description();
            }
            text += set.empty() ? ")}" : "\n)}";
            multi[api->name] = std::move(text);
        }
    }
    auto dictionary = [](const std::map<std::string, std::string>& entries) {
        std::string text = "{";
        for (const auto& [key, value] : entries) text += "\n    " + key + " = " + value + ";";
        return text + (entries.empty() ? "}" : "\n}");
    };
    return SRLFormat("<%@: %p>\nSingle bindings:\n%@\nMulti bindings:\n%@", "SRLRegistry",
                     static_cast<const void*>(this), dictionary(single), dictionary(multi));
}

std::shared_ptr<SRLRegistry> SRLRegistry::mutableCopy() const {
    auto copy = create();
    std::lock_guard guard(lock_);
    copy->ivars_->singleBindings = ivars_->singleBindings;
    copy->ivars_->multiBindings = ivars_->multiBindings;
    copy->ivars_->configurationProviders = ivars_->configurationProviders;
    copy->ivars_->modules = ivars_->modules;
    copy->ivars_->state = ivars_->state;
    return copy;
}
