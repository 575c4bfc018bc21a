#pragma once

// Making the host's client visual elements: parameters with the default side
// channels, and the account's client-visual-element service.

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "app/Util/EUKAccountID.h"
#include "logging/HUVVisualElements.h"

class EUKLogMetadata;

// The metadata of the visual-element glue's log lines, made once.
std::shared_ptr<EUKLogMetadata> VKMLogMetadata();
// The product component "quiro_ios", made once.
std::shared_ptr<const HUVComponentID> VKMProductComponentID();
// The application component and the product component.
std::vector<std::shared_ptr<const HUVComponentID>> VKMSupportedComponentIDs();

// Adds the product component and the enabled impression tracker.
void VKMAddDefaultSideChannels(HUVVisualElementParams& params);

// Parameters of a root element, with the default side channels and the
// metadata when given. An id <= 0 is reported ("Invalid VE ID: %i.") and
// gives null.
std::shared_ptr<HUVVisualElementParams> VKMParamsForRootVisualElement(
    int32_t visualElementID, const EUKAccountIDRef& accountID, std::shared_ptr<const HUVVisualElementMetadata> metadata);
std::shared_ptr<HUVVisualElementParams> VKMParamsForVisualElement(
    int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata);
// A null account is reported ("Root CVE requires a non-nil account ID.") and
// gives null.
std::shared_ptr<HUVClientVisualElement> VKMRootClientVisualElement(
    int32_t visualElementID, const EUKAccountIDRef& accountID, std::shared_ptr<const HUVVisualElementMetadata> metadata);
std::shared_ptr<HUVClientVisualElement> VKMMakeClientVisualElement(
    int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata);

// A side channel marking automated (not user-driven) elements; one instance.
class VKMAutomatedSideChannel : public HUVSideChannel {
 public:
  static std::shared_ptr<const VKMAutomatedSideChannel> sharedInstance();
  static std::type_index sideChannelKeyType() { return typeid(VKMAutomatedSideChannel); }
  std::type_index sideChannelKey() const override { return sideChannelKeyType(); }

 private:
  VKMAutomatedSideChannel() = default;
};

// The host's client visual elements of one account.
class QEMClientVisualElementService {
 public:
  virtual ~QEMClientVisualElementService() = default;
  virtual std::shared_ptr<HUVClientVisualElement> cveWithVisualElementID(
      int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) = 0;
  virtual std::shared_ptr<HUVClientVisualElement> rootCveWithVisualElementID(
      int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) = 0;
  virtual std::shared_ptr<HUVVisualElementParams> paramsForVisualElementID(
      int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) = 0;
};

// Each operation reports a null result ("HUVClientVisualElement is nil." or
// "HUVVisualElementParams is nil.") before returning it.
class VKMClientVisualElementServiceImpl : public QEMClientVisualElementService {
 public:
  explicit VKMClientVisualElementServiceImpl(EUKAccountIDRef accountID) : accountID_(std::move(accountID)) {}

  const EUKAccountIDRef& accountID() const { return accountID_; }
  std::shared_ptr<HUVClientVisualElement> cveWithVisualElementID(
      int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) override;
  std::shared_ptr<HUVClientVisualElement> rootCveWithVisualElementID(
      int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) override;
  std::shared_ptr<HUVVisualElementParams> paramsForVisualElementID(
      int32_t visualElementID, std::shared_ptr<const HUVVisualElementMetadata> metadata) override;

 private:
  EUKAccountIDRef accountID_;
};
