/*
 * Shows a FormModel as a dialog: a FormPanel of its controls, an optional status line with "&OK"
 * and "&Cancelar", and placement saved under the procedure name. The constructor hands the model
 * this dialog's presenter and lookups only when it has none, and the destructor takes back only
 * those that are still its own. prepare opens the model, installs the keyboard rules, restores
 * placement and focuses the first field; run then waits modally, start shows the window beside the
 * others. The cancel button, Escape and the window's close button all call model_.cancel; the
 * dialog ends only when the model emits closeRequested.
 */
#include "ui/form_view.h"

#include "ui/form_panel.h"
#include "ui/keyboard.h"
#include "ui/lookups_provider.h"
#include "ui/placement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zev::ui {

FormView::FormView(FormModel &model, QWidget *parent, store::Database *db)
    : QDialog(parent), model_(model), presenter_(this)
{
    setWindowTitle(model_.title());
    setObjectName(model_.procedure());
    setModal(true);
    // A presenter already set on the model is kept.
    if (!model_.presenterTarget())
        model_.setPresenter(&presenter_);
    if (!db && model_.record())
        db = &model_.record()->db();
    // lookupsFor may give nothing, leaving the model without lookups.
    if (!model_.lookups() && db && (lookups_ = lookupsFor(*db, this)))
        model_.setLookups(lookups_.get());
    // An application-wide filter sees keys before the focused control does; eventFilter keeps only
    // those of this window.
    if (model_.hasKeys())
        qApp->installEventFilter(this); // the form's keys come before the controls'
    auto *layout = new QVBoxLayout(this);
    panel_ = new FormPanel(model_, this);
    layout->addWidget(panel_, 1);
    const FormOptions &o = model_.options();
    if (o.okCancel) {
        auto *buttons = new QHBoxLayout;
        status_ = new QLabel(this);
        status_->setObjectName(QStringLiteral("STATUS"));
        status_->setAccessibleName(QStringLiteral("Situação"));
        buttons->addWidget(status_);
        connect(&model_, &FormModel::statusChanged, status_, [this] { status_->setText(model_.status()); });
        buttons->addStretch(1);
        ok_ = new QPushButton(o.okText, this);
        ok_->setObjectName(QStringLiteral("OK"));
        cancel_ = new QPushButton(o.cancelText, this);
        cancel_->setObjectName(QStringLiteral("CANCEL"));
        for (QPushButton *b : {ok_, cancel_}) {
            // No auto-default, so Enter in a field is left to the keyboard rules and does not
            // press a button.
            b->setAutoDefault(false);
            // "&OK" gives the accessible name "OK".
            b->setAccessibleName(QString(b->text()).remove(u'&'));
            buttons->addWidget(b);
        }
        layout->addLayout(buttons);
        ok_->setVisible(o.okShown);
        connect(ok_, &QPushButton::clicked, this, &FormView::okPressed);
        // The model is told whether typed text is still pending, so it can weigh that before
        // cancelling.
        connect(cancel_, &QPushButton::clicked, this, [this] { model_.cancel(panel_->hasPendingInput()); });
    }
    connect(&model_, &FormModel::closeRequested, this, &FormView::modelClosed);
    connect(&model_, &FormModel::titleChanged, this, [this] { setWindowTitle(model_.title()); });
    connect(&model_, &FormModel::changed, this, [this] {
        if (ok_)
            ok_->setEnabled(!model_.viewOnly());
    });
}

FormView::~FormView()
{
    if (model_.presenterTarget() == &presenter_)
        model_.setPresenter(nullptr);
    if (model_.lookups() == lookups_.get())
        model_.setLookups(nullptr);
}

bool FormView::prepare()
{
    if (!model_.open())
        return false;
    setWindowTitle(model_.title());
    if (ok_)
        ok_->setEnabled(!model_.viewOnly());
    installKeyboardRules(this);
    restorePlacement(this, model_.procedure(), false);
    panel_->focusField(model_.firstField());
    // False when the model closed itself while opening.
    return !model_.closed();
}

Response FormView::run()
{
    // When prepare fails the dialog is never shown, but the model's response is still returned.
    if (prepare())
        exec();
    return model_.response();
}

bool FormView::start()
{
    if (!prepare())
        return false;
    setModal(false);
    show();
    return true;
}

bool FormView::okPressed()
{
    // A refused entry stops "&OK", leaving its text for correction.
    if (!panel_->acceptPending())
        return false;
    return model_.ok();
}

void FormView::modelClosed()
{
    // closing_ lets placement be saved and done called once, even if closeRequested comes again.
    if (closing_)
        return;
    closing_ = true;
    savePlacement(this, model_.procedure(), false);
    // Only a Completed response ends the dialog as Accepted.
    done(model_.response() == Response::Completed ? Accepted : Rejected);
}

void FormView::closeEvent(QCloseEvent *e)
{
    // While the model is open the close is ignored and handed to the model as a cancel; the window
    // closes through modelClosed.
    if (!model_.closed()) {
        e->ignore();
        model_.cancel(panel_->hasPendingInput());
        return;
    }
    QDialog::closeEvent(e);
}

bool FormView::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::ShortcutOverride)
        return QDialog::eventFilter(obj, ev);
    auto *w = qobject_cast<QWidget *>(obj);
    // Keys of widgets in other windows never reach the form's key actions.
    const auto action = w && w->window() == this ? model_.keyAction(static_cast<QKeyEvent *>(ev)->keyCombination())
                                                 : std::function<void()>();
    if (!action)
        return QDialog::eventFilter(obj, ev);
    if (ev->type() == QEvent::ShortcutOverride) {
        ev->accept(); // the key comes as a key press, not as a shortcut
        return false;
    }
    action();
    return true;
}

void FormView::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        model_.cancel(panel_->hasPendingInput());
        return;
    }
    QDialog::keyPressEvent(e);
}

Response runForm(FormModel &model, QWidget *parent, store::Database *db)
{
    FormView view(model, parent, db);
    return view.run();
}

} // namespace zev::ui
