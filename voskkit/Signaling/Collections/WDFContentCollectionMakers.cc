#include "voskkit/Signaling/Collections/WDFContentCollectionMakers.h"

#include "voskkit/Signaling/Collections/WDFPollCollectionsImpl.h"
#include "voskkit/Signaling/Collections/WDFQuestionCollectionsImpl.h"

WDFCollectionMakers WDFWithContentCollectionMakers(WDFCollectionMakers makers) {
  makers.polls = [](WDFCollectionImpl::Params params) {
    return std::make_shared<WDFPollCollectionImpl>(std::move(params));
  };
  makers.pollSeriesMetadata = [](WDFCollectionImpl::Params params) {
    return std::make_shared<WDFPollSeriesMetadataCollectionImpl>(std::move(params));
  };
  makers.questions = [](WDFCollectionImpl::Params params) {
    return std::make_shared<WDFQuestionCollectionImpl>(std::move(params));
  };
  makers.questionSeriesMetadata = [](WDFCollectionImpl::Params params) {
    return std::make_shared<WDFQuestionSeriesMetadataCollectionImpl>(std::move(params));
  };
  return makers;
}
