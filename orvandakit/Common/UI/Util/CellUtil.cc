#include "orvandakit/Common/UI/Util/CellUtil.h"

void TableViewCellSetBackground(platform::ui::TableViewCell& cell, const platform::ui::Color& color) {
  cell.contentView()->setBackgroundColor(color);
  // Cells here have no separate background view: the cell's own background
  // is what one would show.
  cell.setBackgroundColor(color);
}
