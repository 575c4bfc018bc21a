#pragma once

// The brand themers of the kit's text-input controllers and the factories
// that make a themed controller for a text input.

#include <memory>

#include "uikit/branding/VQDCColorScheme.h"
#include "uikit/components/Schemes/ZUVBasicColorScheme.h"
#include "uikit/components/TextControls/ZUVTextInputController.h"

struct VQDCTextInputControllerFilledColorThemer {
  static void applyColorSchemeToFilledController(const VQDCColorScheme& scheme, ZUVTextInputController& controller);
};

struct VQDCTextInputControllerOutlinedColorThemer {
  static void applyColorSchemeToController(const VQDCColorScheme& scheme, ZUVTextInputController& controller);
  // The older look from one primary colour; with no scheme nothing is set.
  static void applyToWithScheme(ZUVTextInputController& controller, const ZUVBasicColorScheme* scheme);
  static void applyTo(ZUVTextInputController& controller);
  static void applyToTextAreaWithScheme(ZUVTextInputController& controller, const ZUVBasicColorScheme* scheme);
  static void applyToTextArea(ZUVTextInputController& controller);
};

struct VQDCTextFieldFontThemer {
  // body1 for the text input and inline placeholder, caption for the two
  // underline labels, from typography defaults 0.
  static void applyTo(ZUVTextInputController& controller);
  // The same four fonts as a controller type's class-wide defaults, each
  // only where the type offers that default.
  static void applyToAllInstancesOfClass(const ZUVTextInputControllerClass& controllerClass);
};

// Filled controllers.
std::shared_ptr<ZUVTextInputController> vqdc_filledControllerWithTextInput(std::shared_ptr<ZUVTextInput> input);
std::shared_ptr<ZUVTextInputController> vqdc_filledControllerWithTextInput(std::shared_ptr<ZUVTextInput> input,
                                                                           const VQDCColorScheme& scheme);
// Outlined field (kind Outlined) and outlined text area (kind OutlinedTextArea)
// controllers; other kinds are made as outlined fields.
std::shared_ptr<ZUVTextInputController> vqdc_outlinedControllerWithTextInput(ZUVTextInputControllerKind kind,
                                                                             std::shared_ptr<ZUVTextInput> input);
std::shared_ptr<ZUVTextInputController> vqdc_outlinedControllerWithColorScheme(ZUVTextInputControllerKind kind,
                                                                               const VQDCColorScheme& scheme,
                                                                               std::shared_ptr<ZUVTextInput> input);
std::shared_ptr<ZUVTextInputController> vqdc_outlinedControllerWithTextInputScheme(
    ZUVTextInputControllerKind kind, std::shared_ptr<ZUVTextInput> input, const ZUVBasicColorScheme* scheme);
