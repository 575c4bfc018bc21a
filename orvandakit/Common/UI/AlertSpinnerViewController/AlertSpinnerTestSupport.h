#pragma once

// A host colour scheme for screen tests: white backgrounds and dark text in
// light mode, the reverse in dark mode.

#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

namespace alert_spinner_test {

class HostColorScheme final : public QEMColorScheme {
 public:
  using Color = platform::ui::Color;
  Color primaryTextColor() const override { return pair(0x202124, 0xE8EAED); }
  Color bottomNavigationBarPrimaryColor() const override { return pair(0x1A73E8, 0x8AB4F8); }
  Color bottomNavigationBarBackgroundColor() const override { return pair(0xFFFFFF, 0x202124); }
  Color backgroundColor() const override { return pair(0xFFFFFF, 0x202124); }
  Color blueInkColor() const override { return pair(0x1A73E8, 0x8AB4F8); }
  Color hairlineColor() const override { return pair(0xDADCE0, 0x5F6368); }
  Color primaryBlueColor() const override { return pair(0x1A73E8, 0x8AB4F8); }
  Color primaryGreenColor() const override { return pair(0x188038, 0xA8DAB5); }
  Color secondaryBlueColor() const override { return pair(0xE8F0FE, 0x394457); }
  Color secondaryGreyColor() const override { return pair(0x5F6368, 0x9AA0A6); }
  Color secondaryTextColor() const override { return pair(0x5F6368, 0x9AA0A6); }
  Color settingsBackgroundColor() const override { return pair(0xF8F9FA, 0x202124); }
  Color tertiaryBlueColor() const override { return pair(0xD2E3FC, 0x8AB4F8); }
  Color tertiaryGreyColor() const override { return pair(0x9AA0A6, 0x80868B); }
  Color primaryRedColor() const override { return pair(0xD93025, 0xF6AEA9); }

 private:
  static Color pair(uint32_t light, uint32_t dark) { return Color::dynamic(Color::fromHex(light), Color::fromHex(dark)); }
};

}  // namespace alert_spinner_test
