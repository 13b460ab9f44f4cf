#pragma once

#include "store/database.h"
#include "store/tables.h"
#include "ui/message_box.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

class QLabel;
class QMdiArea;
class QMenu;
class QTimer;

namespace zev::app {

// Weekday name of a day number, as the status bar shows it ("Quinta").
QString weekdayName(int32_t dayNumber);
// The program's icon and the frame's background, drawn from the resources.
QIcon programIcon();
QPixmap backgroundPicture(const QSize &size);
// "ZEV+ 2026.187 [ 000001 Empresa ] - [ 000012 - Vendedor ]"
QString frameTitle(int32_t company, const QString &companyName, int32_t seller, const QString &sellerName);

// The application frame "Main": the title naming the company and the
// seller, the menu, the status bar with the date and time, and the windows
// it opens inside it.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    MainFrame(store::Database &db, int32_t company, QWidget *parent = nullptr);
    ~MainFrame() override;

    // Wires a menu item (by its name: "Comunicacao", "Produtos",
    // "Pedidos"…) to what opens its window. Items without one stay disabled.
    void setAction(const QString &item, std::function<void()> open);
    QAction *menuItem(const QString &item) const { return items_.value(item); }
    QMenu *menu(const QString &name) const { return menus_.value(name); }
    // A window that runs beside the others, inside the frame.
    void openChild(QWidget *window);
    QMdiArea *area() const { return area_; }

    // Runs the opening steps: block check, title, messages, menu rules.
    void start(int32_t today);
    // The company the program works for; saving the communication settings
    // of another company makes it the active one (title and menu rules follow).
    int32_t company() const { return company_; }
    void setCompany(int32_t company);
    // Re-reads the configuration row and applies the menu rules.
    void applyMenuRules();
    const store::ZevCfg &config() const { return cfg_; }
    QString zoneText(int zone) const;
    void tick(); // what the timer does each second
    ui::WidgetPresenter *presenter() { return &presenter_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &text, const QString &tip = {});
    void buildMenus();
    void enable(const QString &item, bool ruleAllows);
    void openSystemMenu();
    void refreshClock();
    void readConfig();
    void refreshTitle();

    store::Database &db_;
    int32_t company_;
    store::ZevCfg cfg_;
    ui::WidgetPresenter presenter_;
    QMdiArea *area_;
    QLabel *zone1_;
    QLabel *zone3_;
    QLabel *zone4_;
    QTimer *timer_;
    QHash<QString, QMenu *> menus_;
    QHash<QString, QAction *> items_;
    QHash<QString, std::function<void()>> actions_;
    bool altAlone_ = false;
};

} // namespace zev::app
