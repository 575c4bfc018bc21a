#pragma once

// Which window is the application's, and who governs its status bar.

#include <optional>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// The application delegate's window, else the key window, else the first
// window. With no window at all it logs "Unable to find application window"
// and returns a new window of the main screen's bounds (a new one each time),
// so callers always get one.
platform::ui::Window::Ptr WindowMain();

// The status bar the window shows: the preferences of the controller that
// governs it. From the root along the presented controllers, full-screen
// ones take over, others are passed over, and one being dismissed ends the
// walk; then along the child the controller names for its status-bar style.
// None without a root controller.
std::optional<platform::ui::StatusBarStyle> WindowResolvedStatusBarStyle(const platform::ui::Window& window);
// The platform names no child for the hidden state, so the presented
// controller that governs the status bar answers itself.
std::optional<bool> WindowResolvedStatusBarHidden(const platform::ui::Window& window);
