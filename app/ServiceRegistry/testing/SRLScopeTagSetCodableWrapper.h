#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLScopeTagSet.h"

// An immutable object form of a tag set, for callers in another process.
class SRLScopeTagSetCodableWrapper {
public:
    // The archive key of the tags.
    static constexpr const char* kTagsKey = "kTagsID";

    // Missing tags report and give null.
    static std::shared_ptr<const SRLScopeTagSetCodableWrapper> createWithTags(
        std::optional<std::vector<SRLScopeTagRef>> tags);
    static std::shared_ptr<const SRLScopeTagSetCodableWrapper> createWithTagSet(const SRLScopeTagSet& set);

    explicit SRLScopeTagSetCodableWrapper(std::vector<SRLScopeTagRef> tags) : tags_(std::move(tags)) {}

    const std::vector<SRLScopeTagRef>& tags() const { return tags_; }
    // Copied by value across the process boundary.
    static bool isRemoteValueType() { return true; }

    std::string description() const;
    uint64_t hash() const;
    bool isEqual(const SRLScopeTagSetCodableWrapper& other) const;

private:
    const std::vector<SRLScopeTagRef> tags_;
};
