#include "platform/ui/render/ScreenDump.h"

#include <cstdio>

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/render/ScreenSnapshot.h"

namespace platform::ui::render {
namespace {

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

std::string rectText(const Rect& r) {
  return "(" + number(r.minX()) + " " + number(r.minY()) + "; " + number(r.width()) + " x " + number(r.height()) + ")";
}

// Quoted, with line breaks and quotes escaped so each view stays one line.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void describeView(std::string& out, const View& view, const View& window, int depth) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += view.typeName();
  out += ' ';
  out += rectText(view.convertRect(view.bounds(), &window));
  if (const auto* label = dynamic_cast<const Label*>(&view); label && !label->text().empty()) {
    out += " text=" + quoted(label->text());
  }
  if (!view.accessibilityIdentifier().empty()) out += " id=" + quoted(view.accessibilityIdentifier());
  if (view.accessibilityLabel()) out += " label=" + quoted(*view.accessibilityLabel());
  if (view.accessibilityValue()) out += " value=" + quoted(*view.accessibilityValue());
  out += '\n';
  for (const auto& sub : view.subviews()) {
    if (sub && !sub->isHidden() && sub->alpha() >= 0.01) describeView(out, *sub, window, depth + 1);
  }
}

}  // namespace

ViewController::Ptr visibleController(const Window& window) {
  auto controller = window.topViewController();
  // Bounded: a container that names itself would otherwise loop.
  for (int i = 0; controller && i < 64; ++i) {
    ViewController::Ptr next;
    if (auto* navigation = dynamic_cast<NavigationController*>(controller.get())) {
      next = navigation->topViewController();
    } else if (auto* tabs = dynamic_cast<TabBarController*>(controller.get())) {
      next = tabs->selectedViewController();
    }
    if (!next || next == controller) break;
    controller = next;
  }
  return controller;
}

std::string describeScreen(const Screen& screen) {
  std::string out = "screen " + rectText(screen.bounds()) + " scale " + number(screen.scale()) + "\n";
  for (const auto& window : windowsOnScreen(screen)) {
    const auto top = visibleController(*window);
    out += "window level " + number(window->windowLevel()) + (window->isKeyWindow() ? " key" : "") + " top " +
           (top ? top->typeName() : "none") + "\n";
    describeView(out, *window, *window, 1);
  }
  return out;
}

}  // namespace platform::ui::render
