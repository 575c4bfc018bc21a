#pragma once

// Removes a participant's subscriptions when the participant dies. Owned by
// the participant; it keeps only the address, so clean-up never touches the
// dying object.
class PubSubRegistryJanitor {
public:
    explicit PubSubRegistryJanitor(const void* ownerPtr) : ownerPtr_(ownerPtr) {}
    ~PubSubRegistryJanitor();
    PubSubRegistryJanitor(const PubSubRegistryJanitor&) = delete;
    PubSubRegistryJanitor& operator=(const PubSubRegistryJanitor&) = delete;

    const void* ownerPtr() const { return ownerPtr_; }

private:
    const void* ownerPtr_;
};
