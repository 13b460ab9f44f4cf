#pragma once

#include "ui/child_rows.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace zev::ui {

// A list of child rows inside a form: the rows, the "&Novo", "&Editar" and
// "E&xcluir" buttons that run the child's form (also the Insert key, Ctrl+Enter
// or a double click, and the Delete key), a popup menu repeating them, and
// the totals underneath.
class ChildList : public QWidget {
    Q_OBJECT
public:
    explicit ChildList(ChildRows &rows, QWidget *parent = nullptr);

    QTableView *list() const { return list_; }
    QPushButton *insertButton() const { return insert_; }
    void setViewOnly(bool on);
    void refreshTotals();
    int currentRow() const;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void doInsert();
    void doChange();
    void doDelete();
    void updateButtons();
    void showPopup(const QPoint &at);

    ChildRows &rows_;
    QTableView *list_;
    QPushButton *insert_ = nullptr;
    QPushButton *change_ = nullptr;
    QPushButton *delete_ = nullptr;
    QList<QLabel *> totals_;
    bool viewOnly_ = false;
};

} // namespace zev::ui
