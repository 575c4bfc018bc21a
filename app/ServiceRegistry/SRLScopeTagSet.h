#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/ServiceRegistry/SRLScopeTag.h"

// One bit per scope kind. A lookup of an API carries one tag per set bit of
// the API's mask, lowest bit first.
using SRLScopeType = uint32_t;

inline constexpr SRLScopeType SRLScopeTypeApplication = 0;
inline constexpr SRLScopeType SRLScopeTypeAccount = 1u << 0;
inline constexpr SRLScopeType SRLScopeTypeCall = 1u << 10;

inline constexpr size_t SRLScopeTagSetCapacity = 4;

// Up to four tags, filled from slot 0; the first empty slot ends the set. The
// empty set is the application scope.
struct SRLScopeTagSet {
    std::array<SRLScopeTagRef, SRLScopeTagSetCapacity> slots{};

    // The number of leading, non-empty slots.
    size_t count() const;
    bool isEmpty() const { return !slots[0]; }
};

SRLScopeTagSet SRLScopeTagSetEmpty();
// A null tag reports and gives the empty set.
SRLScopeTagSet SRLScopeTagSetCreateWithOneTag(SRLScopeTagRef tag);
SRLScopeTagSet SRLScopeTagSetCreateWithTwoTags(SRLScopeTagRef tag0, SRLScopeTagRef tag1);
// More than four tags, or a null tag, reports and gives the empty set.
SRLScopeTagSet SRLScopeTagSetCreateWithTags(const std::vector<SRLScopeTagRef>& tags);

// The tag at |index|; an index past 3 or an empty slot reports and gives null.
SRLScopeTagRef SRLScopeTagSetCFRefTypeForIndex(const SRLScopeTagSet& set, size_t index);
// The same, for generated factories reading their account or call tag.
SRLScopeTagRef SRLScopeTagSetTagForIndex(SRLScopeTagSet set, size_t index);

// Turns the tags of a lookup of an API of scope |apiScope| into the tags of an
// implementation of scope |implScope|. A set that does not carry exactly one
// tag per API scope bit, or an implementation scope that is not a subset of
// the API scope, is reported and gives no value: the caller must refuse the
// lookup rather than fall back to the application scope.
std::optional<SRLScopeTagSet> SRLScopeTagSetMaskingWithScopes(const SRLScopeTagSet& set, SRLScopeType apiScope,
                                                              SRLScopeType implScope);

bool SRLScopeTagSetContainsTag(const SRLScopeTagSet& set, const SRLScopeTag& tag);
bool SRLScopeTagSetEqual(const SRLScopeTagSet& a, const SRLScopeTagSet& b);
// h = 0x7fffffff; h = h * 41 + hash(tag) for each tag, wrapping.
uint64_t SRLScopeTagSetHash(const SRLScopeTagSet& set);
std::vector<SRLScopeTagRef> SRLScopeTagSetToArray(const SRLScopeTagSet& set);

inline bool operator==(const SRLScopeTagSet& a, const SRLScopeTagSet& b) { return SRLScopeTagSetEqual(a, b); }

struct SRLScopeTagSetHasher {
    size_t operator()(const SRLScopeTagSet& set) const { return static_cast<size_t>(SRLScopeTagSetHash(set)); }
};

// Whether |object| is present; a null one reports. Used by lookups that take
// their tags as parameters.
bool SRLAssertParameterIsNotNil(const void* object);
template <typename T>
bool SRLAssertParameterIsNotNil(const std::shared_ptr<T>& object) {
    return SRLAssertParameterIsNotNil(static_cast<const void*>(object.get()));
}
