#pragma once

// Process-wide facts other screens read.
struct Diagnostics {
  Diagnostics() = delete;

  // Physical memory of the machine in MiB (bytes / 1024 / 1024).
  static double physicalMemoryMB();
  // True when the executable lives in an app-extension bundle (a directory
  // named "*.appex").
  static bool isAppExtension();
  // Set by automation runs only; false at process start. Thread-safe.
  static bool isAutomationRun();
  static void setAutomationRun(bool value);
};
