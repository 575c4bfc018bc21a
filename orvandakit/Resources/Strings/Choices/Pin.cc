#include "orvandakit/Resources/Strings/Choices/Pin.h"

#include "orvandakit/Common/PSTN/PSTNNeighbours.h"
#include "orvandakit/Common/PSTN/PSTNUtil.h"

namespace orvandakit::strings {

std::string invitationPIN(std::string_view pin) {
  // Grouped like the dial-in screens' PINs, but without their "PIN:" label
  // and with breakable spaces: the invitation's text names the PIN itself.
  return pstn_deps::wrappedInLeftToRightEmbedding(PSTNUtil::formattedPIN(pin, " ") + "#");
}

}  // namespace orvandakit::strings
