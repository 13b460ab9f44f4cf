#pragma once

#include "ui/browse_rows.h"

class QTableView;

namespace zev::ui {

// Makes a table view show the rows of a browse or a child list as they are
// declared: whole rows highlighted, the cells' own colours (also when
// highlighted), the header groups over their columns, cells of two lines,
// and columns as wide as their pictures, the description taking the width
// the others leave (cut with "…"), so that a whole row is seen without
// scrolling sideways.
void showAsList(QTableView *view, BrowseRows *rows);
// The width a whole row of the list needs, its description cut to a few
// words: the least width the list takes.
int listWidth(const QTableView *view, const BrowseRows *rows);

} // namespace zev::ui
