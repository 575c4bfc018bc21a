#pragma once

// The words of the abuse-report form that depend on its state: the title of
// an abuse-type value and the information text above the form.

#include <cstddef>
#include <string>

namespace orvandakit::strings {

// Values 1 to 8 are the types in menu order; 0 (no type chosen), and any
// value the menu does not know, show the menu's label.
std::string abuseTypeTitle(int value);

// A text with one part shown as a link: |linkOffset| and |linkLength| are
// bytes of |text|; a length of 0 when the text carries no link.
struct LinkedText {
  std::string text;
  size_t linkOffset = 0;
  size_t linkLength = 0;
};

// The information text of the form, filled with the submit button's title
// where it names it and ending with the learn-more link: one variant each for
// a form opened after removing a participant or not, with a video clip
// offered or not.
LinkedText abuseReportInformation(bool afterRemovingParticipant, bool offersVideoClip);

}  // namespace orvandakit::strings
