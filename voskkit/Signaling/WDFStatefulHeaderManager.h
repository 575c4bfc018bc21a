#pragma once

// The newest meeting token and the last routing destination of one meeting,
// echoed on every meetings-API request. Publishes on itself:
// WDFTokenChangedEvent when a newer token is stored, WDFTokenExpiredEvent
// when the app returns to the foreground with an expired token.
// Threading: main queue.
// Errors: a malformed token header is refused and the current token stays.
// Never log the token or the cookie.

#include <cstdint>
#include <optional>
#include <string>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "platform/dispatch/Clock.h"

// One parsed "x-qalv-meeting-token" header: "<ms since 1970>;<cookie>".
struct WDFToken {
  // The whole header value, sent back as it is.
  std::string token;
  int64_t timestamp = 0;
  // The second part; the call gets it with the timestamp as its cookie
  // message.
  std::string cookie;
  // When the header arrived, on the monotonic process clock. Expiry counts
  // from here, not from |timestamp|: the device's wall clock may be off.
  platform::dispatch::TimePoint receivedAt{};

  // More than 120 s since receipt.
  bool isExpired() const;
};

class WDFTokenChangedEvent : public PSEvent {
  PS_EVENT_CLASS(WDFTokenChangedEvent, PSEvent)
};

class WDFTokenExpiredEvent : public PSEvent {
  PS_EVENT_CLASS(WDFTokenExpiredEvent, PSEvent)
};

// Why replaceToken refused a header: 0 malformed, 1 bad timestamp.
enum class WDFTokenParseError : int { kInvalidHeader = 0, kInvalidTimestamp = 1 };

class WDFStatefulHeaderManager : public virtual PSPublisher {
 public:
  ~WDFStatefulHeaderManager() override = default;
  virtual std::optional<WDFToken> currentToken() const = 0;
  // Stores the token when it is newer; nullopt when the header parsed
  // (newer or not), else why not.
  virtual std::optional<WDFTokenParseError> replaceToken(const std::string& header) = 0;
  virtual std::optional<std::string> ferrowRoutingDestination() const = 0;
  virtual void setFerrowRoutingDestination(std::optional<std::string> destination) = 0;
};
