#pragma once

// The brand's shadows by elevation, built once per process.

#include "uikit/components/Shadow/ZUVShadow.h"

double BrandElevation0();
double BrandElevation1();
double BrandElevation3();
double BrandElevation6();
double BrandElevation8();
double BrandElevation12();

// The shared collection (the same object on every call, from any thread):
// black shadows of opacity 0.24 whose blur, offset height and spread grow
// with the elevation; elevation 0 casts none.
const ZUVShadowCollection& BrandShadowsCollection();
