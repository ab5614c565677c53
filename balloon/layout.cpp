/*
 * Turns the picked speech rows into the numbers and texts a balloon window is set up with. The row
 * count picks one table line, and its rise then goes into the placement, so the layout has to come
 * first.
 */
#include "balloon/layout.h"

#include <algorithm>

namespace qv {

BalloonLayout LayOutRows(const std::vector<std::u16string>& rows) {
  // No rows at all shows as one empty row.
  const std::size_t n = std::max<std::size_t>(rows.size(), 1);
  // Longer speeches share the last line: with 8 rows the index is min(8, 7) - 1 = 6, and the copy
  // loop drops the eighth text.
  const RowLayoutLine& line = RowLayout[std::min<std::size_t>(n, RowLayout.size()) - 1];
  BalloonLayout layout;
  layout.closeCount = line.closeCount;
  layout.balloonNo = line.balloonNo;
  layout.rise = line.rise;
  for (std::size_t k = 0; k < layout.texts.size(); ++k) {
    const bool hasRow = k < n;
    if (hasRow && k < rows.size()) layout.texts[k] = rows[k];
    layout.tops[k] = LabelDesignTop(static_cast<int>(k)) + (hasRow ? line.add[k] : 0);
  }
  return layout;
}

BalloonPlace PlaceBalloon(double form1Top, double form1Left, float twipsX, float twipsY, int rise) {
  return {form1Top - rise * static_cast<double>(twipsY),
          form1Left - BalloonLeftOffset * static_cast<double>(twipsX)};
}

}  // namespace qv
