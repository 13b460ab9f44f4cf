#pragma once

#include "store/database.h"
#include "store/tables.h"
#include "sync/communication_run.h"
#include "sync/credentials.h"
#include "sync/ui/background_run.h"
#include "ui/form_model.h"
#include "ui/message_box.h"

#include <QDialog>

#include <functional>

namespace zev::ui {
class FormPanel;
}

namespace zev::sync {

class RunThread;

// "Comunicação": runs the communication with the central database and, on
// two tabs the technicians enable with a reserved key, edits how this
// installation reaches it. The run goes on a thread of its own; the window
// stays modal and shows its progress. A completed run closes the window.
class CommunicationWindow : public QDialog {
    Q_OBJECT
public:
    // Ctrl+Shift+F11 enables the settings tabs; Ctrl+Shift+F12 shows the
    // "Supervisor de Vendas" check box.
    static const QKeySequence kSettingsKey;
    static const QKeySequence kSupervisorKey;
    // Opened from the version gate of the run.
    static const char *const kDownloadPage;

    CommunicationWindow(store::Database &db, int32_t activeCompany, QWidget *parent = nullptr);
    ~CommunicationWindow() override;

    // The company the program works for: the one whose settings were saved last.
    int32_t activeCompany() const { return activeCompany_; }
    const store::ZevCfg &settings() const { return cfg_; }
    RunType runType() const;
    bool running() const { return thread_ != nullptr; }
    // True after a run that completed (the window then closed).
    bool runCompleted() const { return completed_; }
    // The presenter of this window's own messages (tests replace it).
    void setPresenter(Presenter *p)
    {
        presenter_ = p;
        form_.setPresenter(p);
    }

    void communicate();    // "&Comunicar"
    void cancelRun();      // "&Cancelar": the run stops where it is safe
    void saveSettings();   // "&Grava"
    void transferOrders(); // "Transf. Pedidos Matriz"
    void enableSettings(); // the reserved keys
    void showSupervisor();
    // Refused while a run goes on.
    void reject() override;

signals:
    void runFinished(bool completed);
    void activeCompanyChanged(int32_t company);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void declareRun();
    void declareSettings();
    bool read(); // typed text not yet accepted -> record; false when an entry refuses its text
    bool companyAccepted();
    void focusField(ui::FieldRef field);
    void focusSetting(const QString &column); // the run names a setting by its column
    void runEnded();
    void setBusy(bool busy);

    store::Database &db_;
    Credentials credentials_;
    int32_t activeCompany_;
    store::ZevCfg cfg_;
    ui::WidgetPresenter ownPresenter_;
    Presenter *presenter_;
    RunThread *thread_ = nullptr;
    bool completed_ = false;
    bool settingsEnabled_ = false;
    ui::FieldRef pendingFocus_;
    ui::FieldRef communicateButton_, companyField_, headCompanyField_;
    QHash<QString, ui::FieldRef> settingFields_; // by column

    // The window's variables: the run's log, record and gauge, the run type.
    RunLogView log_;
    uint8_t type_ = uint8_t(RunType::Parcial);
    bool supervisorShown_ = false;
    int32_t shownCompany_ = 0;
    ui::FormModel form_; // the run's page, then the two settings pages
    ui::FormPanel *panel_ = nullptr;
};

} // namespace zev::sync
