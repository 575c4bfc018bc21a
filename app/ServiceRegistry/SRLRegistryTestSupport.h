#pragma once

// Helpers shared by the registry's tests.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLScopeTag.h"

namespace srl_test {

// A tag named by a string; |hashValue| lets tests force collisions.
class NameTag final : public SRLScopeTag, public std::enable_shared_from_this<NameTag> {
public:
    explicit NameTag(std::string name, std::size_t hashValue = 0)
        : name_(std::move(name)), hash_(hashValue ? hashValue : std::hash<std::string>()(name_)) {}

    bool isEqual(const SRLScopeTag& other) const override {
        auto* o = dynamic_cast<const NameTag*>(&other);
        return o && o->name_ == name_;
    }
    std::size_t hash() const override { return hash_; }
    std::string description() const override { return name_; }
    SRLScopeTagRef copy() const override { return shared_from_this(); }

private:
    std::string name_;
    std::size_t hash_;
};

inline std::shared_ptr<const NameTag> tag(std::string name, std::size_t hashValue = 0) {
    return std::make_shared<const NameTag>(std::move(name), hashValue);
}

// Collects the text of every report made while it lives.
class ReportCapture {
public:
    ReportCapture() {
        OIVErrorHandler::registerHandler();
        auto handler = OIVErrorHandler::sharedInstance();
        previous_ = handler->errorHandlerBlock();
        handler->setErrorHandlerBlock([this](const OIVErrorDescription& d) {
            std::lock_guard guard(mutex_);
            messages_.push_back(d.errorMessage);
        });
    }
    ~ReportCapture() { OIVErrorHandler::sharedInstance()->setErrorHandlerBlock(previous_); }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<std::string> messages() const {
        std::lock_guard guard(mutex_);
        return messages_;
    }
    std::size_t count() const { return messages().size(); }
    bool contains(const std::string& text) const {
        auto all = messages();
        return std::any_of(all.begin(), all.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
    void clear() {
        std::lock_guard guard(mutex_);
        messages_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    OIVErrorHandlerBlock previous_;
};

}  // namespace srl_test
