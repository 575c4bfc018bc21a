#pragma once

// Containment and sheet set-up of view controllers, and the snapshot view.

#include <memory>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// Adds |child| and its view under |parent|'s view, then tells the child it
// moved to |parent|.
void ViewControllerAddChild(platform::ui::ViewController& parent, const platform::ui::ViewController::Ptr& child);
// Nothing without a parent; else tells |child| it leaves, takes its view
// out and removes it from its parent.
void ViewControllerRemoveFromParent(platform::ui::ViewController& child);
// With a sheet presentation: those detents, accessibility-modal, and
// scrolling to the edge does not expand the sheet. Else nothing.
void ViewControllerConfigureSheet(platform::ui::ViewController& controller,
                                  std::vector<platform::ui::SheetDetent> detents);

// A new image view showing |view|'s hierarchy rendered in its bounds; with
// |afterScreenUpdates| pending layout is done first.
std::shared_ptr<platform::ui::ImageView> ViewSnapshotImageView(platform::ui::View& view, bool afterScreenUpdates);

// The anchors of |view|'s safe area.
platform::ui::LayoutXAxisAnchor ViewSafeLeadingAnchor(const platform::ui::View& view);
platform::ui::LayoutXAxisAnchor ViewSafeTrailingAnchor(const platform::ui::View& view);
platform::ui::LayoutYAxisAnchor ViewSafeTopAnchor(const platform::ui::View& view);
platform::ui::LayoutYAxisAnchor ViewSafeBottomAnchor(const platform::ui::View& view);
platform::ui::LayoutDimension ViewSafeWidthAnchor(const platform::ui::View& view);
platform::ui::LayoutDimension ViewSafeHeightAnchor(const platform::ui::View& view);
