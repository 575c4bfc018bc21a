#pragma once

#include <cstddef>
#include <memory>
#include <string>

// A value that names one scope (an account, a call, ...) in a service lookup.
// Tags are immutable while a scope uses them: the registry keys its memoising
// scopes on tag equality and hash.
class SRLScopeTag {
public:
    virtual ~SRLScopeTag() = default;

    // Value equality; tags of different concrete kinds are never equal.
    virtual bool isEqual(const SRLScopeTag& other) const = 0;
    // Must agree with isEqual: equal tags hash equal.
    virtual std::size_t hash() const = 0;
    virtual std::string description() const = 0;
    // Tags are immutable, so an implementation may return a shared reference
    // to itself.
    virtual std::shared_ptr<const SRLScopeTag> copy() const = 0;
};

using SRLScopeTagRef = std::shared_ptr<const SRLScopeTag>;

inline bool operator==(const SRLScopeTag& a, const SRLScopeTag& b) { return a.isEqual(b); }

// Both null, or both present and equal.
inline bool SRLScopeTagsEqual(const SRLScopeTagRef& a, const SRLScopeTagRef& b) {
    if (!a || !b) return !a && !b;
    return a.get() == b.get() || a->isEqual(*b);
}

// Hash/equality functors for keying containers on tag values rather than addresses.
struct SRLScopeTagRefHash {
    std::size_t operator()(const SRLScopeTagRef& tag) const { return tag ? tag->hash() : 0; }
};
struct SRLScopeTagRefEqual {
    bool operator()(const SRLScopeTagRef& a, const SRLScopeTagRef& b) const { return SRLScopeTagsEqual(a, b); }
};
