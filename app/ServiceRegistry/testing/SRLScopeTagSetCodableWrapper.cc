#include "app/ServiceRegistry/testing/SRLScopeTagSetCodableWrapper.h"

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLFormat.h"

std::shared_ptr<const SRLScopeTagSetCodableWrapper> SRLScopeTagSetCodableWrapper::createWithTags(
    std::optional<std::vector<SRLScopeTagRef>> tags) {
    if (!tags) {
        OIV_REPORT_ERROR("SRLScopeTagSetCodableWrapper requires non-nil tags.");
        return nullptr;
    }
    return std::make_shared<const SRLScopeTagSetCodableWrapper>(std::move(*tags));
}

std::shared_ptr<const SRLScopeTagSetCodableWrapper> SRLScopeTagSetCodableWrapper::createWithTagSet(
    const SRLScopeTagSet& set) {
    return std::make_shared<const SRLScopeTagSetCodableWrapper>(SRLScopeTagSetToArray(set));
}

std::string SRLScopeTagSetCodableWrapper::description() const {
    return SRLFormat("%@<tags: %@>", "SRLScopeTagSetCodableWrapper", tags_);
}

uint64_t SRLScopeTagSetCodableWrapper::hash() const {
    uint64_t h = 0x7fffffff;
    for (const auto& tag : tags_) h = h * 41 + (tag ? static_cast<uint64_t>(tag->hash()) : 0);
    return h;
}

bool SRLScopeTagSetCodableWrapper::isEqual(const SRLScopeTagSetCodableWrapper& other) const {
    if (tags_.size() != other.tags_.size()) return false;
    for (size_t i = 0; i < tags_.size(); ++i) {
        if (!SRLScopeTagsEqual(tags_[i], other.tags_[i])) return false;
    }
    return true;
}
