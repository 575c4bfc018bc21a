#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/ServiceRegistry/SRLRegistrationData.h"

// Keeps at most one instance per implementation record for one scope-tag set.
// Concurrent first requests for the same record make one instance; the others
// wait for it on a per-record lock, so unrelated constructions run in
// parallel. The scope lock is never held while a factory runs.
class SRLMemoizingScope {
public:
    using Key = const void*;

    // The instance for |key|, made with |factory| on first use. A null result
    // is not kept: the next request runs the factory again. A request for
    // |key| made by its own factory on the same thread is a dependency cycle:
    // it is reported and gives null. |identifier| names the implementation in
    // reports.
    SRLInstance instanceForIdentifier(Key key, const std::function<SRLInstance()>& factory,
                                      std::string_view identifier = {});

    // The kept instances, in no particular order.
    std::vector<SRLInstance> instances() const;

    // How many requests wait for the instance of |key| that is being made.
    size_t waitersForIdentifier(Key key) const;

private:
    struct Construction {
        std::mutex lock;  // held by the maker for the whole factory run
        std::thread::id maker;
        size_t waiters = 0;  // guarded by the scope lock
    };

    mutable std::mutex mutex_;
    std::unordered_map<Key, SRLInstance> instances_;
    std::unordered_map<Key, std::shared_ptr<Construction>> inConstruction_;
};
