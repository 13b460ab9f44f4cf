#pragma once

class QKeyEvent;
class QWidget;

namespace zev::ui {

// The keyboard rules of every window: Enter in a field moves to the next
// field as Tab does (a pictured entry first accepts what was typed, and
// stays when it does not fit); Enter on a button presses it; Enter on a list
// presses the window's default button; the keypad's decimal key types a
// comma in any entry. Applies to the widgets the window has now and to
// those added later.
void installKeyboardRules(QWidget *window);

// The keys of a list that act as its window's buttons: Insert "&Novo",
// Ctrl+Enter "&Editar", Delete "E&xcluir", the application key the popup.
enum class ListKey { None, Insert, Change, Delete, Popup };
ListKey listKey(const QKeyEvent *k);

} // namespace zev::ui
