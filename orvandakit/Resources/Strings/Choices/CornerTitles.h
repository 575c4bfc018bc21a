#pragma once

// The titles of the accessibility actions that move a floating call window
// to a corner, and the title of the dialog before presenting.

#include <string>
#include <string_view>

namespace orvandakit::strings {

enum class ScreenCorner { topLeft, topRight, bottomLeft, bottomRight };
// Corners of the call layout's floating window, relative to the reading
// direction.
enum class LayoutCorner { topLeading, topTrailing, bottomTrailing, bottomLeading };

// The picture-in-picture window names its corners as they are on screen.
std::string moveToCornerTitle(ScreenCorner corner);
// The call layout's floating window: the title of the screen corner that
// |corner| is in under the application's layout direction.
std::string moveToCornerTitle(LayoutCorner corner, bool rightToLeft);

// The dialog before presenting: the plain title when nobody presents, and a
// question naming the presenter, or a nameless one when the presenter's name
// is empty, when someone does.
std::string screenShareDialogTitle(bool someonePresents, std::string_view presenterName);

}  // namespace orvandakit::strings
