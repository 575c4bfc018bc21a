#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "logging/YIQBramwispLogger.h"

// Hands out the event loggers of one account (or anonymous ones). The
// provider of a scope is bound in the registry in its account's scope.
class YIQBramwispLoggerProvider {
 public:
  virtual ~YIQBramwispLoggerProvider() = default;
  virtual std::shared_ptr<YIQBramwispLogger> loggerWithLogSource(int32_t logSource) = 0;
};

// Keeps one logger per log source for its account (absent: anonymous
// loggers).
class YIQBramwispLoggerProviderImpl : public YIQBramwispLoggerProvider {
 public:
  explicit YIQBramwispLoggerProviderImpl(std::optional<std::string> obfuscatedTumoID = std::nullopt)
      : obfuscatedTumoID_(std::move(obfuscatedTumoID)) {}

  std::shared_ptr<YIQBramwispLogger> loggerWithLogSource(int32_t logSource) override;
  const std::optional<std::string>& obfuscatedTumoID() const { return obfuscatedTumoID_; }

 private:
  std::optional<std::string> obfuscatedTumoID_;
  std::mutex mutex_;
  std::map<int32_t, std::shared_ptr<YIQBramwispLogger>> loggers_;
};

// Authorizes the uploads of an account's events.
class YIQBramwispAuthorizer {
 public:
  virtual ~YIQBramwispAuthorizer() = default;
};
