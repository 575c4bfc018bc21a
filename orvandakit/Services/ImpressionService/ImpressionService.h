#pragma once

// The account's owner of impression reporting: the impression buffer that
// every meeting of the account shares, and the reporter that the meeting
// space service hands to its helper. One per account; the impression
// subsystem implements it.

#include <cstdint>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

class BOJImpressionBuffer;

// Reports impressions of one call or of the account.
class ImpressionReporter {
 public:
  virtual ~ImpressionReporter() = default;
  // Records one impression code without details; does nothing while the
  // account's impression logging is off.
  virtual void reportImpression(int32_t impression) { (void)impression; }
  // Records one impression code with free-text details kept beside it.
  virtual void reportImpressionWithAdditionalData(int32_t impression, const std::string& additionalData) {
    (void)additionalData;
    reportImpression(impression);
  }
};

class ImpressionService {
 public:
  virtual ~ImpressionService() = default;
  // Recent impression codes of the account, handed to every meeting.
  virtual std::shared_ptr<BOJImpressionBuffer> impressionBuffer() = 0;
  virtual std::shared_ptr<ImpressionReporter> impressionReporter() = 0;
};

SRL_API_DECLARATION(ImpressionService, "ImpressionService", SRLScopeTypeAccount, false, false);
