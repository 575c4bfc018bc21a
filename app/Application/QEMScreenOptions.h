#pragma once

// The command-line options that shape the headless screen (size, scale,
// dark mode, text size, reading direction) and ask for screen snapshots.

#include <filesystem>
#include <optional>
#include <string>

struct QEMScreenOptions {
  // Where snapshots go; unset: none are written.
  std::optional<std::filesystem::path> snapshotDirectory;
  // The screen in points and its scale; unset: the phone screen.
  double width = 0;
  double height = 0;
  double scale = 0;
  bool pad = false;
  bool dark = false;
  // A content size category ("XS" ... "XXXL", "AX1" ... "AX5").
  std::optional<std::string> textSize;
  bool rightToLeft = false;
};

// Whether |arg| is one of these options; a malformed one sets |error|.
bool QEMParseScreenOption(const std::string& arg, QEMScreenOptions& options, std::optional<std::string>& error);

// Applies the screen options to the main screen, points image lookups at the
// program's resources and, with a snapshot folder, starts writing snapshots.
// Returns why the snapshot folder cannot be used (the program exits with 2).
std::optional<std::string> QEMSetUpScreen(const QEMScreenOptions& options);
