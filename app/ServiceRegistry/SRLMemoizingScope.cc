#include "app/ServiceRegistry/SRLMemoizingScope.h"

#include <string>

#include "app/Logging/OIVErrorHandler.h"

SRLInstance SRLMemoizingScope::instanceForIdentifier(Key key, const std::function<SRLInstance()>& factory,
                                                     std::string_view identifier) {
    std::shared_ptr<Construction> construction;
    std::unique_lock<std::mutex> making;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (auto it = instances_.find(key); it != instances_.end()) return it->second;

        if (auto it = inConstruction_.find(key); it != inConstruction_.end()) {
            std::shared_ptr<Construction> other = it->second;
            if (making.owns_lock()) making.unlock();  // ours was never published
            if (other->maker == std::this_thread::get_id()) {
                lock.unlock();
                OIV_REPORT_ERROR("Dependency cycle: the factory of %s asked for its own instance in the same scope.",
                                 std::string(identifier).c_str());
                return nullptr;
            }
            ++other->waiters;
            lock.unlock();
            { std::lock_guard wait(other->lock); }
            lock.lock();
            --other->waiters;
            if (auto stored = instances_.find(key); stored != instances_.end()) return stored->second;
            lock.unlock();
            OIV_REPORT_ERROR("We blocked waiting on instance creation but no instance was created.");
            return nullptr;
        }

        if (construction) {
            inConstruction_.emplace(key, construction);
            break;
        }
        // The construction lock is always taken before the scope lock, never
        // the other way round; so it is made outside the scope lock and the
        // tables are checked again.
        lock.unlock();
        construction = std::make_shared<Construction>();
        construction->maker = std::this_thread::get_id();
        making = std::unique_lock(construction->lock);
        lock.lock();
    }
    lock.unlock();

    SRLInstance result;
    try {
        result = factory ? factory() : nullptr;
    } catch (...) {
        lock.lock();
        inConstruction_.erase(key);
        lock.unlock();
        throw;
    }

    lock.lock();
    if (result) instances_.emplace(key, result);
    inConstruction_.erase(key);
    lock.unlock();
    return result;
}

std::vector<SRLInstance> SRLMemoizingScope::instances() const {
    std::lock_guard lock(mutex_);
    std::vector<SRLInstance> result;
    result.reserve(instances_.size());
    for (const auto& [key, instance] : instances_) {
        if (instance) result.push_back(instance);
    }
    return result;
}

size_t SRLMemoizingScope::waitersForIdentifier(Key key) const {
    std::lock_guard lock(mutex_);
    auto it = inConstruction_.find(key);
    return it == inConstruction_.end() ? 0 : it->second->waiters;
}
