#include "voskkit/Signaling/Collections/WDFSocialCollectionMakers.h"

#include "voskkit/Signaling/Collections/WDFHandRaiseCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFInviteCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFMessageCollectionImpl.h"

WDFCollectionMakers WDFWithSocialCollectionMakers(WDFCollectionMakers makers) {
  makers.messages = [](WDFCollectionImpl::Params params) {
    return std::make_shared<WDFMessageCollectionImpl>(std::move(params));
  };
  makers.handRaises = [](WDFCollectionImpl::Params params) {
    return std::make_shared<WDFHandRaiseCollectionImpl>(std::move(params));
  };
  makers.invites = [](WDFCollectionImpl::Params params) {
    return std::make_shared<WDFInviteCollectionImpl>(std::move(params));
  };
  return makers;
}
