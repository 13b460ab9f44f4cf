#pragma once

#include "ui/form_model.h"
#include "ui/message_box.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace zev::ui {

class FormPanel;
class Lookups;

// The dialog of a form model: its controls (FormPanel), the form's "&OK" and
// "&Cancelar", the keyboard rules, and the placement kept under the form's
// procedure name. Closing the window by any means is "&Cancelar".
class FormView : public QDialog {
    Q_OBJECT
public:
    // `db`: the store the lookups of the form open their browses over (the
    // form's record's store when not given).
    explicit FormView(FormModel &model, QWidget *parent = nullptr, store::Database *db = nullptr);
    ~FormView() override;

    // Takes the request and shows the form when it is to be shown; the response.
    Response run();
    // The same for a window that runs beside the others (a query the frame
    // opens): shown, not waited for. False when the form ended at once.
    bool start();
    FormModel &model() const { return model_; }
    FormPanel *panel() const { return panel_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }
    WidgetPresenter *presenter() { return &presenter_; }
    // "&OK" as the button does it: pending typed text first.
    bool okPressed();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool prepare();
    void modelClosed();

    FormModel &model_;
    WidgetPresenter presenter_;
    std::unique_ptr<Lookups> lookups_;
    FormPanel *panel_;
    QLabel *status_ = nullptr; // the form's status line
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
    bool closing_ = false;
};

// Runs a form model in its dialog: the response.
Response runForm(FormModel &model, QWidget *parent, store::Database *db = nullptr);

} // namespace zev::ui
