#include "app/ServiceRegistry/SRLScopeTagSet.h"

#include <bit>

#include "app/Logging/OIVErrorHandler.h"

size_t SRLScopeTagSet::count() const {
    size_t n = 0;
    while (n < SRLScopeTagSetCapacity && slots[n]) ++n;
    return n;
}

SRLScopeTagSet SRLScopeTagSetEmpty() { return SRLScopeTagSet{}; }

SRLScopeTagSet SRLScopeTagSetCreateWithOneTag(SRLScopeTagRef tag) {
    if (!tag) {
        OIV_REPORT_ERROR("Scope tag must not be nil!");
        return SRLScopeTagSetEmpty();
    }
    SRLScopeTagSet set;
    set.slots[0] = std::move(tag);
    return set;
}

SRLScopeTagSet SRLScopeTagSetCreateWithTwoTags(SRLScopeTagRef tag0, SRLScopeTagRef tag1) {
    if (!tag0 || !tag1) {
        OIV_REPORT_ERROR("Scope tag must not be nil!");
        return SRLScopeTagSetEmpty();
    }
    SRLScopeTagSet set;
    set.slots[0] = std::move(tag0);
    set.slots[1] = std::move(tag1);
    return set;
}

SRLScopeTagSet SRLScopeTagSetCreateWithTags(const std::vector<SRLScopeTagRef>& tags) {
    if (tags.size() > SRLScopeTagSetCapacity) {
        OIV_REPORT_ERROR("SRLScopeTagSet only supports up to %lu tags, but received %lu.",
                         static_cast<unsigned long>(SRLScopeTagSetCapacity), static_cast<unsigned long>(tags.size()));
        return SRLScopeTagSetEmpty();
    }
    SRLScopeTagSet set;
    for (size_t i = 0; i < tags.size(); ++i) {
        // A gap would silently end the set early.
        if (!tags[i]) {
            OIV_REPORT_ERROR("Scope tag must not be nil!");
            return SRLScopeTagSetEmpty();
        }
        set.slots[i] = tags[i];
    }
    return set;
}

SRLScopeTagRef SRLScopeTagSetCFRefTypeForIndex(const SRLScopeTagSet& set, size_t index) {
    if (index >= SRLScopeTagSetCapacity || index >= set.count()) {
        OIV_REPORT_ERROR("Tags' index out of bounds.");
        return nullptr;
    }
    return set.slots[index];
}

SRLScopeTagRef SRLScopeTagSetTagForIndex(SRLScopeTagSet set, size_t index) {
    return SRLScopeTagSetCFRefTypeForIndex(set, index);
}

std::optional<SRLScopeTagSet> SRLScopeTagSetMaskingWithScopes(const SRLScopeTagSet& set, SRLScopeType apiScope,
                                                              SRLScopeType implScope) {
    const size_t n = set.count();
    if (n != static_cast<size_t>(std::popcount(apiScope))) {
        OIV_REPORT_ERROR("The tag set must contain all API scope tags.");
        return std::nullopt;
    }
    if (implScope == apiScope) return set;
    if ((implScope & ~apiScope) != 0) {
        OIV_REPORT_ERROR("The API scope must be a superset of the implementation's scope");
        return std::nullopt;
    }
    SRLScopeTagSet masked;
    size_t out = 0;
    for (SRLScopeType rest = implScope; rest != 0; rest &= rest - 1) {
        const SRLScopeType bit = rest & (~rest + 1);
        const auto index = static_cast<size_t>(std::popcount(apiScope & (bit - 1)));
        masked.slots[out++] = set.slots[index];
    }
    return masked;
}

bool SRLScopeTagSetContainsTag(const SRLScopeTagSet& set, const SRLScopeTag& tag) {
    for (const auto& slot : set.slots) {
        if (!slot) break;
        if (slot.get() == &tag || slot->isEqual(tag)) return true;
    }
    return false;
}

bool SRLScopeTagSetEqual(const SRLScopeTagSet& a, const SRLScopeTagSet& b) {
    for (size_t i = 0; i < SRLScopeTagSetCapacity; ++i) {
        const auto& x = a.slots[i];
        const auto& y = b.slots[i];
        if (!x && !y) return true;
        if (!x || !y) return false;
        if (x.get() != y.get() && !x->isEqual(*y)) return false;
    }
    return true;
}

uint64_t SRLScopeTagSetHash(const SRLScopeTagSet& set) {
    uint64_t h = 0x7fffffff;
    for (const auto& slot : set.slots) {
        if (!slot) break;
        h = h * 41 + static_cast<uint64_t>(slot->hash());
    }
    return h;
}

std::vector<SRLScopeTagRef> SRLScopeTagSetToArray(const SRLScopeTagSet& set) {
    std::vector<SRLScopeTagRef> tags;
    for (const auto& slot : set.slots) {
        if (!slot) break;
        tags.push_back(slot);
    }
    return tags;
}

bool SRLAssertParameterIsNotNil(const void* object) {
    if (!object) {
        OIV_REPORT_ERROR("Parameters provided to Service Registry provider/injector functions must not be nil!");
        return false;
    }
    return true;
}
