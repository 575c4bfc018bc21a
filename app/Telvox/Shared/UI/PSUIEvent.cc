#include "app/Telvox/Shared/UI/PSUIEvent.h"

#include "app/PubSub/PSObject.h"
#include "app/PubSub/YOXPubSubRegistry.h"
#include "platform/ui/Window.h"

using platform::ui::Responder;

Responder* BubblingGenerator::next() {
  if (!current_) return nullptr;
  Responder* following = current_->nextResponder();
  if (!following || dynamic_cast<const platform::ui::Window*>(following)) {
    current_ = nullptr;
    return nullptr;
  }
  current_ = following;
  return following;
}

std::vector<Responder*> ResponderChainBelowWindow(const Responder& responder) {
  std::vector<Responder*> chain;
  BubblingGenerator generator(&responder);
  while (Responder* next = generator.next()) chain.push_back(next);
  return chain;
}

std::shared_ptr<PSUIEvent> PSUIEvent::event(std::shared_ptr<Responder> target) {
  auto created = std::make_shared<PSUIEvent>();
  created->target_ = std::move(target);
  return created;
}

TryPublishResponseType PSUIEvent::tryPublish(const std::shared_ptr<PSUIEvent>& event, const Responder& publisher) {
  const auto* participant = dynamic_cast<const PSObject*>(&publisher);
  if (!participant || !YOXPubSubRegistry::sharedRegistry().publishEvent(event, participant)) {
    return TryPublishResponseType::noSubscribers;
  }
  // Only callbacks that ran synchronously could have asked to go on.
  if (!event->continuesPropagation_.exchange(false)) return TryPublishResponseType::stop;
  return TryPublishResponseType::continue_;
}

bool PSUIEvent::publish(const std::shared_ptr<PSUIEvent>& event, const std::shared_ptr<Responder>& from) {
  if (!event || !from) return false;
  if (!event->target_) event->target_ = from;
  std::vector<Responder*> publishers{from.get()};
  const auto chain = ResponderChainBelowWindow(*from);
  publishers.insert(publishers.end(), chain.begin(), chain.end());
  bool delivered = false;
  for (Responder* publisher : publishers) {
    switch (tryPublish(event, *publisher)) {
      case TryPublishResponseType::stop:
        return true;
      case TryPublishResponseType::continue_:
        delivered = true;
        break;
      case TryPublishResponseType::noSubscribers:
        break;
    }
  }
  return delivered;
}
