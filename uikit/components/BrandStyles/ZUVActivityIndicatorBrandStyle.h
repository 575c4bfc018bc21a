#pragma once

class ZUVActivityIndicator;

// One brand colour (the primary) for every turn of the indicator.
void vqdc_applyBrandMonochromaticStyle(ZUVActivityIndicator& indicator);
