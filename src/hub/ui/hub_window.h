#pragma once

#include "common/profile.h"
#include "hub/hub_settings.h"
#include "store/database.h"
#include "sync/ui/background_run.h"
#include "ui/form_model.h"
#include "ui/message_box.h"

#include <QDialog>
#include <QKeySequence>

namespace zev::ui {
class FormPanel;
}

namespace zev::hub {

// "Integração Orvane": one press of "&Atualizar" runs the hub's chain
// (hub_run.h) on a thread of its own, its log on the first tab; the
// "Configuração" tab, which a reserved key enables, edits section
// "BD Orvane" of zev.cfg, written back when the window closes. A run that
// completes closes the window.
class HubWindow : public QDialog {
    Q_OBJECT
public:
    // Ctrl+Shift+F11, as the communication window's settings.
    static const QKeySequence kSettingsKey;

    HubWindow(store::Database &db, int32_t activeCompany, const ProfileFile &cfg, QWidget *parent = nullptr);
    ~HubWindow() override;

    void update();         // "&Atualizar"
    void cancelRun();      // "&Cancelar"
    void enableSettings(); // the reserved key
    bool running() const { return thread_ != nullptr; }
    bool runCompleted() const { return completed_; }
    const HubSettings &settings() const { return settings_; }
    void setPresenter(Presenter *p)
    {
        presenter_ = p;
        form_.setPresenter(p);
    }
    void reject() override; // refused while a run goes on; saves the settings

signals:
    void runFinished(bool completed);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void runEnded();
    bool saveSettings();

    store::Database &db_;
    int32_t activeCompany_;
    ProfileFile cfg_;
    HubSettings settings_;
    ui::WidgetPresenter ownPresenter_;
    Presenter *presenter_;
    class HubThread *thread_ = nullptr;
    bool completed_ = false;
    bool settingsEnabled_ = false;
    sync::RunLogView log_;
    ui::FormModel form_;
    ui::FormPanel *panel_ = nullptr;
};

} // namespace zev::hub
