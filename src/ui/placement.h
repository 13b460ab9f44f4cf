#pragma once

#include <QString>

class QWidget;

namespace zev::ui {

// Window placement in ".\zevplus.INI", a section per procedure name
// (Maximize, Minimize, XPos, YPos, Width, Height). A position that would put
// the window off every screen is ignored.
void restorePlacement(QWidget *w, const QString &procedure, bool resizable = true);
void savePlacement(const QWidget *w, const QString &procedure, bool resizable = true);

} // namespace zev::ui
