#include "orvandakit/Resources/Strings/Choices/CornerTitles.h"

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

ScreenCorner screenCornerOf(LayoutCorner corner, bool rightToLeft) {
  switch (corner) {
    case LayoutCorner::topLeading:
      return rightToLeft ? ScreenCorner::topRight : ScreenCorner::topLeft;
    case LayoutCorner::topTrailing:
      return rightToLeft ? ScreenCorner::topLeft : ScreenCorner::topRight;
    case LayoutCorner::bottomTrailing:
      return rightToLeft ? ScreenCorner::bottomLeft : ScreenCorner::bottomRight;
    case LayoutCorner::bottomLeading:
      break;
  }
  return rightToLeft ? ScreenCorner::bottomRight : ScreenCorner::bottomLeft;
}

}  // namespace

std::string moveToCornerTitle(ScreenCorner corner) {
  namespace PiP = Strings::PictureInPicture;
  switch (corner) {
    case ScreenCorner::topLeft:
      return PiP::moveTopLeft();
    case ScreenCorner::topRight:
      return PiP::moveTopRight();
    case ScreenCorner::bottomLeft:
      return PiP::moveBottomLeft();
    case ScreenCorner::bottomRight:
      break;
  }
  return PiP::moveBottomRight();
}

std::string moveToCornerTitle(LayoutCorner corner, bool rightToLeft) {
  return moveToCornerTitle(screenCornerOf(corner, rightToLeft));
}

std::string screenShareDialogTitle(bool someonePresents, std::string_view presenterName) {
  namespace Dialog = Strings::ScreenSharing::ScreenShareDialog;
  if (!someonePresents) return Dialog::title();
  // An empty name would read "Replace 's presentation…".
  if (presenterName.empty()) return Dialog::replaceOtherPresentationWithoutName();
  return i18n::stringWithFormat(Dialog::replaceOtherPresentationWithName(), std::string(presenterName));
}

}  // namespace orvandakit::strings
