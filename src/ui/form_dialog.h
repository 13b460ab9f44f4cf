#pragma once

#include "store/conventions.h"
#include "ui/message_box.h"
#include "ui/pictured_edit.h"
#include "ui/request.h"

#include <QCheckBox>
#include <QDialog>

#include <functional>

class QGridLayout;
class QPushButton;
class QTabWidget;

namespace zev::ui {

// One field of a form: its control, how it is filled from the record buffer
// and written back, and the rule that runs when it is accepted.
struct FormField {
    QString name; // the field's name ("SOC:NOME"): ditto copies go by it
    QWidget *widget = nullptr;
    std::function<void()> load;  // buffer -> control
    std::function<bool()> store; // control -> buffer; false: what was typed does not fit
    // Runs after the field was accepted, and again in the OK pass (okPass
    // true), where rules that look up or recompute skip those actions and
    // validations still run. False keeps the focus on the field.
    std::function<bool(bool okPass)> rule;
    std::function<QString()> dittoText;                // what the ditto copy keeps
    std::function<void(const QString &)> setDittoText; // how it is put back
    std::function<void(QWidget *)> attach;             // gives bound closures their control
};

// A form over one record of a table, with the behaviour every form shares:
// the request copied at entry; an insert adds its row at once (numbered,
// held and read back) so that rows can be added under it, and cancelling
// deletes it with them; "&OK" re-accepts every field in tab order and then
// saves with the optimistic check; Enter moves as Tab; the ditto key copies
// a field from the last record this form saved in this run of the program;
// "Tem certeza que deseja cancelar?" before changes are thrown away.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    FormDialog(store::TableHandle &record, Request request, const QString &title, const QString &procedure,
               QWidget *parent = nullptr);

    // --- declaration
    // A page of the form (the first one exists already, untitled).
    int addPage(const QString &title);
    PicturedEdit *addEntry(int page, const QString &prompt, const QString &picture, FormField field,
                           const QString &tip = {});
    QCheckBox *addCheck(int page, const QString &text, FormField field, const QString &tip = {});
    void addWidget(int page, const QString &prompt, FormField field);
    // Binds an entry to a member of the record.
    template <class R, class T>
    FormField bind(const QString &name, T R::*member);
    template <class R, class T>
    FormField bindCheck(const QString &name, T R::*member);

    // Which key numbers a new row, and how (customers use their id ranges).
    void setNumbering(int key, std::function<int64_t(int64_t)> assign = {});
    // Checks of the save step after the OK pass (false: the form stays open).
    void setSaveChecks(std::function<bool()> checks) { saveChecks_ = std::move(checks); }
    // Which warning a row changed elsewhere shows (the customer form's own).
    void setChangedWarning(store::ChangedWarning w) { changed_ = w; }
    // Keep the form open after an insert and prime the next new row.
    void setBatchInsert(bool on) { batch_ = on; }

    // --- running
    // Runs the request: Insert, Change and View show the form; Delete asks
    // and deletes. Returns the response.
    Response run();
    Request request() const { return request_; }
    WidgetPresenter *presenter() { return &presenter_; }
    store::TableHandle &record() { return record_; }
    // The fields again from the buffer (after a rule changed it).
    void reloadFields();
    // Runs the OK pass and the save step, as the "&OK" button does.
    bool okPressed();
    // A lookup for a field: runs `browse` (select mode); on completion
    // `take` puts the chosen code in the buffer. False when cancelled.
    static bool lookup(const std::function<Response()> &browse, const std::function<void()> &take);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    bool prime();
    bool acceptField(int index, bool okPass);
    void cancelPressed();
    bool anythingChanged() const;
    void rememberForDitto();
    void ditto(QWidget *focus);
    QGridLayout *pageGrid(int page);

    store::TableHandle &record_;
    Request request_;
    QString procedure_;
    WidgetPresenter presenter_;
    QTabWidget *pages_;
    QList<QGridLayout *> grids_;
    QList<int> gridRows_;
    QList<FormField> fields_;
    QStringList loadedTexts_;
    QPushButton *okButton_;
    QPushButton *cancelButton_;
    int numberingKey_ = -1;
    std::function<int64_t(int64_t)> assign_;
    std::function<bool()> saveChecks_;
    store::ChangedWarning changed_ = store::ChangedWarning::Form38;
    bool batch_ = false;
    bool closing_ = false;
    bool inRule_ = false;
    Response response_ = Response::Cancelled;
};

// --- binding a control to a field of a record

template <class R, class T>
FormField FormDialog::bind(const QString &name, T R::*member)
{
    FormField f;
    f.name = name;
    R *rec = static_cast<R *>(record_.buffer());
    // The control is set when the field is added; the closures find it there.
    auto edit = std::make_shared<PicturedEdit *>(nullptr);
    f.load = [rec, member, edit] {
        PicturedEdit *e = *edit;
        const T &v = rec->*member;
        if constexpr (std::is_same_v<T, store::Date>)
            e->setDay(v.day());
        else if constexpr (std::is_convertible_v<T, QString>)
            e->setValueText(QString(v));
        else if constexpr (std::is_same_v<T, double>)
            e->setNumber(Decimal::fromDouble(v));
        else if constexpr (std::is_integral_v<T>) {
            if (e->picture().kind() == Picture::Kind::Date || e->picture().kind() == Picture::Kind::Time)
                e->setDay(int32_t(v));
            else
                e->setNumber(Decimal(int64_t(v)));
        } else
            e->setNumber(Decimal(v));
    };
    f.store = [rec, member, edit] {
        PicturedEdit *e = *edit;
        if (e->isModified() && !e->acceptInput())
            return false;
        T &v = rec->*member;
        if constexpr (std::is_same_v<T, store::Date>)
            v = e->day();
        else if constexpr (std::is_convertible_v<T, QString>)
            v = e->valueText();
        else if constexpr (std::is_same_v<T, double>)
            v = e->number().toDouble();
        else if constexpr (std::is_integral_v<T>) {
            if (e->picture().kind() == Picture::Kind::Date || e->picture().kind() == Picture::Kind::Time)
                v = T(e->day());
            else
                v = T(e->number().toInt64());
        } else
            v = e->number();
        return true;
    };
    f.dittoText = [edit] { return (*edit)->text(); };
    f.setDittoText = [edit](const QString &t) {
        (*edit)->setText(t);
        (*edit)->setModified(true);
    };
    f.attach = [edit](QWidget *w) { *edit = static_cast<PicturedEdit *>(w); };
    return f;
}

template <class R, class T>
FormField FormDialog::bindCheck(const QString &name, T R::*member)
{
    FormField f;
    f.name = name;
    R *rec = static_cast<R *>(record_.buffer());
    auto box = std::make_shared<QCheckBox *>(nullptr);
    f.load = [rec, member, box] { (*box)->setChecked(rec->*member != 0); };
    f.store = [rec, member, box] {
        rec->*member = (*box)->isChecked() ? 1 : 0;
        return true;
    };
    f.dittoText = [box] { return (*box)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    f.setDittoText = [box](const QString &t) { (*box)->setChecked(t == QStringLiteral("1")); };
    f.attach = [box](QWidget *w) { *box = static_cast<QCheckBox *>(w); };
    return f;
}

} // namespace zev::ui
