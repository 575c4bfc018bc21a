#pragma once

// The account delegate as the request sender's token source: fetches the
// access token (the delegate's own fetch, else its authorizer), refreshes it
// once after invalidateToken, and hands out the common request headers.
// Threading: main queue; token handlers may run on the authorizer's thread.

#include <memory>

#include "voskkit/Signaling/WDFGRPCAuthDelegateWrapper.h"

class BOJLoksetClientDelegate;
class WDFImpressionReporter;

class WDFGRPCAuthDelegateWrapperImpl : public WDFGRPCAuthDelegateWrapper {
 public:
  WDFGRPCAuthDelegateWrapperImpl(std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate,
                                 std::weak_ptr<WDFImpressionReporter> impressionReporter);

  void getToken(TokenHandler handler) override;
  void refreshAndFetchToken(TokenHandler handler) override;
  void invalidateToken() override { shouldRefreshToken_ = true; }
  std::map<std::string, std::string> commonRequestHeaders() const override;

 private:
  std::shared_ptr<BOJLoksetClientDelegate> delegate_;
  std::weak_ptr<WDFImpressionReporter> impressionReporter_;
  bool shouldRefreshToken_ = false;
};
