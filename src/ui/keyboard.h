#pragma once

class QWidget;

namespace zev::ui {

// The keyboard rules of every window: Enter in a field moves to the next
// field as Tab does (a pictured entry first accepts what was typed, and
// stays when it does not fit); Enter on a button presses it; Enter on a list
// presses the window's default button; the keypad's decimal key types a
// comma in any entry. Applies to the widgets the window has now and to
// those added later.
void installKeyboardRules(QWidget *window);

} // namespace zev::ui
