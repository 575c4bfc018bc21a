#include "app/Logging/Host/VKMVisualElements.h"

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogMetadata.h"

#define VKM_LOG_FAULT(format, ...) \
  EUKLogWithFormat(EUKLogLevelFault, __FILE__, __func__, __LINE__, VKMLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)

std::shared_ptr<EUKLogMetadata> VKMLogMetadata() {
  static const auto* metadata =
      new std::shared_ptr<EUKLogMetadata>(EUKLogMetadata::metadataWithComponent(std::string("com.zintra.quiro")));
  return *metadata;
}

std::shared_ptr<const HUVComponentID> VKMProductComponentID() {
  static const auto* component =
      new std::shared_ptr<const HUVComponentID>(std::make_shared<HUVComponentID>("quiro_ios"));
  return *component;
}

std::vector<std::shared_ptr<const HUVComponentID>> VKMSupportedComponentIDs() {
  return {HUVComponentID::applicationComponentID(), VKMProductComponentID()};
}

void VKMAddDefaultSideChannels(HUVVisualElementParams& params) {
  params.addSideChannel(VKMProductComponentID());
  params.addSideChannel(HUVAVEImpressionTracker::enabledImpressionTracker());
}

namespace {

std::shared_ptr<HUVVisualElementParams> finishParams(std::shared_ptr<HUVVisualElementParams> params,
                                                     std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  VKMAddDefaultSideChannels(*params);
  if (metadata) params->addMetadata(std::move(metadata));
  return params;
}

}  // namespace

std::shared_ptr<HUVVisualElementParams> VKMParamsForRootVisualElement(
    int32_t visualElementID, const EUKAccountIDRef& accountID, std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  if (visualElementID <= 0) {
    VKM_LOG_FAULT("Invalid VE ID: %i.", visualElementID);
    return nullptr;
  }
  return finishParams(HUVVisualElementParams::paramsWithRootVisualElementID(visualElementID, accountID),
                      std::move(metadata));
}

std::shared_ptr<HUVVisualElementParams> VKMParamsForVisualElement(
    int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  if (visualElementID <= 0) {
    VKM_LOG_FAULT("Invalid VE ID: %i.", visualElementID);
    return nullptr;
  }
  return finishParams(HUVVisualElementParams::paramsWithVisualElementID(visualElementID), std::move(metadata));
}

std::shared_ptr<HUVClientVisualElement> VKMRootClientVisualElement(
    int32_t visualElementID, const EUKAccountIDRef& accountID, std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  if (!accountID) {
    VKM_LOG_FAULT("Root CVE requires a non-nil account ID.");
    return nullptr;
  }
  auto params = VKMParamsForRootVisualElement(visualElementID, accountID, std::move(metadata));
  return params ? std::make_shared<HUVClientVisualElement>(std::move(params)) : nullptr;
}

std::shared_ptr<HUVClientVisualElement> VKMMakeClientVisualElement(
    int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  auto params = VKMParamsForVisualElement(visualElementID, std::move(metadata));
  return params ? std::make_shared<HUVClientVisualElement>(std::move(params)) : nullptr;
}

std::shared_ptr<const VKMAutomatedSideChannel> VKMAutomatedSideChannel::sharedInstance() {
  static const auto* instance =
      new std::shared_ptr<const VKMAutomatedSideChannel>(new VKMAutomatedSideChannel());
  return *instance;
}

std::shared_ptr<HUVClientVisualElement> VKMClientVisualElementServiceImpl::cveWithVisualElementID(
    int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  auto element = VKMMakeClientVisualElement(visualElementID, std::move(metadata));
  if (!element) VKM_LOG_FAULT("HUVClientVisualElement is nil.");
  return element;
}

std::shared_ptr<HUVClientVisualElement> VKMClientVisualElementServiceImpl::rootCveWithVisualElementID(
    int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  auto element = VKMRootClientVisualElement(visualElementID, accountID_, std::move(metadata));
  if (!element) VKM_LOG_FAULT("HUVClientVisualElement is nil.");
  return element;
}

std::shared_ptr<HUVVisualElementParams> VKMClientVisualElementServiceImpl::paramsForVisualElementID(
    int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  auto params = VKMParamsForVisualElement(visualElementID, std::move(metadata));
  if (!params) VKM_LOG_FAULT("HUVVisualElementParams is nil.");
  return params;
}
