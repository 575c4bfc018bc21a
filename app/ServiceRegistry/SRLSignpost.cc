#include "app/ServiceRegistry/SRLSignpost.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<std::shared_ptr<const SRLSignpostHandler>>& currentHandler() {
    static auto* handler = new std::atomic<std::shared_ptr<const SRLSignpostHandler>>();
    return *handler;
}

}  // namespace

void SRLSetSignpostHandler(SRLSignpostHandler handler) {
    currentHandler().store(handler ? std::make_shared<const SRLSignpostHandler>(std::move(handler)) : nullptr);
}

SRLSignpostInterval::SRLSignpostInterval(std::string_view identifier) : handler_(currentHandler().load()) {
    if (handler_) (*handler_)(SRLSignpostEvent::Begin, kSRLSignpostImplInterval, identifier);
}

SRLSignpostInterval::~SRLSignpostInterval() {
    if (handler_) (*handler_)(SRLSignpostEvent::End, kSRLSignpostImplInterval, {});
}
