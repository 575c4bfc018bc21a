#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ServiceRegistry/SRLImplementation.h"
#include "app/ServiceRegistry/SRLMemoizingScope.h"
#include "app/ServiceRegistry/SRLRegistrationData.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"

// Told when scopes end, with weak references to the instances they held.
class SRLScopeLifecycleDelegate {
public:
    virtual ~SRLScopeLifecycleDelegate() = default;
    virtual void didRemoveScopesWithTag(const SRLScopeTagRef& tag,
                                        const std::vector<std::weak_ptr<void>>& serviceInstances) = 0;
};

// A class method of the registry that returns one bindings module.
using SRLBindingsModuleMethod = std::function<const _SRLBindingsRegistrationData*()>;

struct SRLRegistryIvars;

// The process-wide dependency-injection registry. Services are looked up by
// API record and scope-tag set; an API's bindings become SRLImplementation
// objects on its first lookup. One non-recursive lock guards the tables and is
// never held while a factory runs, so factories may look up further services.
// Reports go to the error handler; the operation then gives null, false or an
// empty value.
class SRLRegistry : public std::enable_shared_from_this<SRLRegistry> {
public:
    enum class State : uint8_t { NoModules = 0, Registering = 1, Registered = 2 };

    // Touches the registry so that it discovers its modules early.
    static void load();
    // Adds a class method; those whose names are longer than 12 characters and
    // begin with "srl_bindings" are called once, in the order added, when the
    // registry is first used. Must happen before that.
    static void addClassMethod(std::string selectorName, SRLBindingsModuleMethod method);

    // Made on first use; the first use also registers the discovered modules.
    static std::shared_ptr<SRLRegistry> sharedInstance();
    // Replaces the shared instance and returns the previous one.
    static std::shared_ptr<SRLRegistry> setSharedInstance(std::shared_ptr<SRLRegistry> registry);

    // Empty tables, no modules (state 0), a new configuration scope.
    static std::shared_ptr<SRLRegistry> create();
    ~SRLRegistry();
    SRLRegistry(const SRLRegistry&) = delete;
    SRLRegistry& operator=(const SRLRegistry&) = delete;

    // Lookups. The instance comes back as a pointer to |api|'s base object.
    SRLInstance internalService(const _SRLAPIRegistrationData* api, const SRLScopeTagSet& scopeTags);
    SRLInstance internalOptionalService(const _SRLAPIRegistrationData* api, const SRLScopeTagSet& scopeTags);
    std::vector<SRLInstance> internalMultiBoundService(const _SRLAPIRegistrationData* api,
                                                       const SRLScopeTagSet& scopeTags);
    bool internalHasImplementationForService(const _SRLAPIRegistrationData* api);

    // Registration.
    // Once per registry; a second call reports and stops the process.
    void internalRegisterBindings(const std::vector<const _SRLBindingsRegistrationData*>& modules);
    void internalRegisterServiceAPI(const _SRLAPIRegistrationData* api, SRLImplementationRef implementation);
    void internalRegisterImplementationForSingleboundAPI(SRLImplementationRef implementation,
                                                         const _SRLAPIRegistrationData* api,
                                                         bool allowOverridingExistingBinding);
    void internalRegisterImplementationForMultiboundAPI(SRLImplementationRef implementation,
                                                        const _SRLAPIRegistrationData* api);

    // The configuration object of an implementation, made once per registry;
    // null when the modules give it none.
    SRLInstance internalImplementationConfigForIdentifier(const _SRLImplementationRegistrationData* implementation);

    // Scopes.
    std::shared_ptr<SRLMemoizingScope> scopeWithTags(const SRLScopeTagSet& tags);
    // Drops every scope whose tags contain |tag|, and with them their
    // instances (released outside the lock). The application scope stays.
    void removeScopesWithTag(const SRLScopeTagRef& tag);
    // The factory callback of an implementation record: masks the lookup's
    // tags to the implementation's scopes (refusing the lookup when they do
    // not fit) and, for memoised lifetimes, keeps the instance in the scope
    // of the masked tags of the registry that was asked.
    static SRLFactoryBlock scopedBlockForFactory(SRLFactoryFunction factory,
                                                 const _SRLImplementationRegistrationData* implementationIdentifier,
                                                 SRLScopeType apiScope, SRLScopeType implScope, uint64_t lifetime);

    bool multipleBindingsModulesAllowed();
    State state() const;
    std::string description() const;
    // A registry with the same modules and bindings but no scopes or
    // instances, and its own configuration scope.
    std::shared_ptr<SRLRegistry> mutableCopy() const;

    const std::shared_ptr<SRLMemoizingScope>& configScope() const { return configScope_; }
    std::shared_ptr<SRLScopeLifecycleDelegate> scopeLifecycleDelegate() const;
    void setScopeLifecycleDelegate(const std::shared_ptr<SRLScopeLifecycleDelegate>& delegate);

private:
    friend class SRLRegistryRemoteAccess;

    // A non-recursive lock that knows its holder, so that "lock held" can be
    // checked.
    class Lock {
    public:
        void lock();
        void unlock();
        bool isHeldByCurrentThread() const;

    private:
        std::mutex mutex_;
        std::atomic<std::thread::id> owner_{};
    };

    SRLRegistry();

    static void initializeOnce();

    // Callers hold the lock.
    SRLImplementationRef implementationForSingleBoundServiceLocked(const _SRLAPIRegistrationData* api);
    bool lazilyRegisterBindingsForAPILocked(const _SRLAPIRegistrationData* api);
    std::vector<const _SRLBindingRegistrationData*> registrationDatasForAPILocked(
        const _SRLAPIRegistrationData* api) const;
    void registerBindingsLocked(const _SRLBindingRegistrationData* binding);
    void registerServiceAPILocked(const _SRLAPIRegistrationData* api, SRLImplementationRef implementation);
    void registerSingleboundLocked(SRLImplementationRef implementation, const _SRLAPIRegistrationData* api,
                                   bool allowOverridingExistingBinding);
    void registerMultiboundLocked(SRLImplementationRef implementation, const _SRLAPIRegistrationData* api);
    void reportMissingBindingLocked(const _SRLAPIRegistrationData* api, bool required);

    std::unique_ptr<SRLRegistryIvars> ivars_;
    mutable Lock lock_;
    std::shared_ptr<SRLMemoizingScope> configScope_;
    std::weak_ptr<SRLScopeLifecycleDelegate> scopeLifecycleDelegate_;
};

// The shared registry, as every generated lookup asks for it.
std::shared_ptr<SRLRegistry> SRLRegistrySharedInstanceForProviders();

// Appended to reports that need more explanation than one line.
#define SRL_REGISTRY_HELP_LINE "\nSee app/ServiceRegistry/README.md for help with service bindings."
