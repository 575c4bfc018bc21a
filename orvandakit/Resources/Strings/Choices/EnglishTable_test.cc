// Every test of this folder reads the English table the build wrote beside
// the program, through the real accessors.

#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
