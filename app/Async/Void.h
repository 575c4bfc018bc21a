#pragma once

// The empty value: what a Promise<Void> or an Event<Void> carries.
struct Void {
  friend constexpr bool operator==(Void, Void) { return true; }
};
