#include "ui/form_view.h"

#include "ui/form_panel.h"
#include "ui/keyboard.h"
#include "ui/lookup_registry.h"
#include "ui/placement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace zev::ui {

FormView::FormView(FormModel &model, QWidget *parent, store::Database *db)
    : QDialog(parent), model_(model), presenter_(this)
{
    setWindowTitle(model_.title());
    setObjectName(model_.procedure());
    setModal(true);
    if (!model_.presenter())
        model_.setPresenter(&presenter_);
    if (!db && model_.record())
        db = &model_.record()->db();
    if (!model_.lookups() && db) {
        lookups_ = std::make_unique<WidgetLookups>(*db, this);
        model_.setLookups(lookups_.get());
    }
    auto *layout = new QVBoxLayout(this);
    panel_ = new FormPanel(model_, this);
    layout->addWidget(panel_, 1);
    const FormOptions &o = model_.options();
    if (o.okCancel) {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        ok_ = new QPushButton(o.okText, this);
        ok_->setObjectName(QStringLiteral("OK"));
        cancel_ = new QPushButton(o.cancelText, this);
        cancel_->setObjectName(QStringLiteral("CANCEL"));
        for (QPushButton *b : {ok_, cancel_}) {
            b->setAutoDefault(false);
            b->setAccessibleName(QString(b->text()).remove(u'&'));
            buttons->addWidget(b);
        }
        layout->addLayout(buttons);
        connect(ok_, &QPushButton::clicked, this, &FormView::okPressed);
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
    if (model_.presenter() == &presenter_)
        model_.setPresenter(nullptr);
    if (model_.lookups() == lookups_.get())
        model_.setLookups(nullptr);
}

Response FormView::run()
{
    if (!model_.open())
        return model_.response();
    setWindowTitle(model_.title());
    if (ok_)
        ok_->setEnabled(!model_.viewOnly());
    installKeyboardRules(this);
    restorePlacement(this, model_.procedure(), false);
    panel_->focusField(model_.firstField());
    if (!model_.closed())
        exec();
    return model_.response();
}

bool FormView::okPressed()
{
    if (!panel_->acceptPending())
        return false;
    return model_.ok();
}

void FormView::modelClosed()
{
    if (closing_)
        return;
    closing_ = true;
    savePlacement(this, model_.procedure(), false);
    done(model_.response() == Response::Completed ? Accepted : Rejected);
}

void FormView::closeEvent(QCloseEvent *e)
{
    if (!model_.closed()) {
        e->ignore();
        model_.cancel(panel_->hasPendingInput());
        return;
    }
    QDialog::closeEvent(e);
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
