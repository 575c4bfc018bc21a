#include "orvandakit/Resources/Strings/Choices/DialInNumber.h"

#include "orvandakit/Common/PSTN/PSTNUtil.h"

namespace orvandakit::strings {

// The dial-in screens show numbers the same way; one formatter serves both.
std::string invitationDialInNumber(const std::string& pstnNumber, std::string_view region, bool rightToLeft) {
  return PSTNUtil::formattedPhoneNumber(pstnNumber, region, rightToLeft);
}

}  // namespace orvandakit::strings
