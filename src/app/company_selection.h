#pragma once

#include "store/database.h"
#include "ui/form_model.h"
#include "ui/message_box.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace zev::ui {
class FormPanel;
}

namespace zev::app {

// "Selecionar Empresa": the data folder to work in and the company of that
// folder to sell for. Accepted after "&Selecionar" with a company of the
// folder; the store of the chosen folder is then open.
class CompanySelection : public QDialog {
    Q_OBJECT
public:
    explicit CompanySelection(QWidget *parent = nullptr);
    ~CompanySelection() override;

    // Opens the communication window for the current folder; when set, the
    // "Comunicação" button can be enabled (empty company list, Ctrl+A).
    void setCommunication(std::function<void(CompanySelection &)> open);

    QString folder() const { return folder_; }
    int32_t companyId() const { return v_.company; }
    QStringList folders() const { return folders_; }
    // The store of the current folder; taken by whoever goes on with it.
    std::unique_ptr<store::Database> takeStore() { return std::move(db_); }
    store::Database *store() const { return db_.get(); }
    // Set when the store could not be opened: the program ends with it.
    QString endMessage() const { return endMessage_; }

    // Loads a folder as the current one (what accepting the folder combo does).
    void loadFolder(const QString &name);
    void createFolder(const QString &name);
    ui::FormModel &model() { return model_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;
    void done(int r) override;

private:
    void declare();
    void readFolders();
    std::vector<ui::Choice> companies() const;
    void choose();
    void unlock();

    struct Vars {
        int32_t company = 0; // id_emp_ativa
        Str<8> folder;       // V:PASTA
    } v_;
    ui::WidgetPresenter presenter_;
    ui::FormModel model_;
    ui::FieldRef companyField_, folderField_;
    ui::FormPanel *panel_ = nullptr;
    std::function<void(CompanySelection &)> communication_;
    QStringList folders_;
    QString folder_; // the folder loaded
    bool unlocked_ = false;
    std::unique_ptr<store::Database> db_;
    QString endMessage_;
};

} // namespace zev::app
