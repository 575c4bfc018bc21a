#pragma once

#include <functional>
#include <memory>
#include <utility>

void JEXProviderReportMissingBlock();

// A producing callback wrapped as an object: each get() calls it anew, on the
// caller's thread.
template <typename T>
class JEXProvider {
public:
    // A null callback reports and gives null.
    static std::shared_ptr<JEXProvider> providerWithBlock(std::function<T()> block) {
        if (!block) {
            JEXProviderReportMissingBlock();
            return nullptr;
        }
        return std::shared_ptr<JEXProvider>(new JEXProvider(std::move(block)));
    }

    // A provider whose get() returns |object| (held strongly).
    static std::shared_ptr<JEXProvider> providerWithObject(T object) {
        return providerWithBlock([object = std::move(object)]() { return object; });
    }

    T get() const { return block_ ? block_() : T{}; }

private:
    explicit JEXProvider(std::function<T()> block) : block_(std::move(block)) {}

    std::function<T()> block_;
};

// Wraps a C++ producing closure the same way.
template <typename T>
std::shared_ptr<JEXProvider<T>> SRLMakeProvider(std::function<T()> block) {
    return JEXProvider<T>::providerWithBlock(std::move(block));
}
