#pragma once

class ZUVDialogPresentationController;

// The brand's dialog: a dimmed dark scrim, corners of 8 points and the
// brand's dialog elevation.
void vqdc_applyBrandV052(ZUVDialogPresentationController& controller);
