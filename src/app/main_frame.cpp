/*
 * Runs the main window: an MDI area for child windows, a menu bar whose items start disabled until
 * setAction() wires a callback, and a status bar with a clock. Menus and items are kept by name in
 * menus_ and items_, and their callbacks in actions_. An item is enabled only when it has a
 * callback and the rules in applyMenuRules(), taken from the company configuration row in cfg_,
 * allow it. start() must follow construction: it reads the configuration, runs the block check,
 * sets the title and starts the one-second timer whose tick() re-reads cfg_. An application-wide
 * event filter turns a lone Alt press or Alt+Space into opening the system menu.
 */
#include "app/main_frame.h"

#include "app/startup.h"
#include "common/config_files.h"
#include "common/picture.h"
#include "common/stddate.h"
#include "common/text.h"
#include "store/handle.h"
#include "store/table_rules.h"
#include "ui/placement.h"

#include <QPainter>
#include <QSvgRenderer>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

namespace zev::app {

using namespace zev::store;

QString weekdayName(int32_t dayNumber)
{
    static const QString names = QStringLiteral("Domingo  Segunda  Terça    Quarta   Quinta   Sexta    Sábado   ");
    // Each name sits in a 9-character slot, so weekday 4 takes characters 36 to 44, "Quinta" with
    // its padding, which clip is applied to.
    return clip(QStringView(names).mid(stddate::weekday(dayNumber) * 9, 9));
}

QString frameTitle(int32_t company, const QString &companyName, int32_t seller, const QString &sellerName)
{
    return QStringLiteral("ZEV+ ") + cfg::programVersion() + QStringLiteral(" [ ") + formatNumber(company, u"N06")
           + u' ' + clip(companyName) + QStringLiteral(" ] - [ ") + formatNumber(seller, u"n06") + QStringLiteral(" - ")
           + clip(sellerName) + QStringLiteral(" ]");
}

QIcon programIcon()
{
    QSvgRenderer svg(QStringLiteral(":/zev/zev.svg"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap p(size, size);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        // The SVG is drawn into a transparent pixmap of each size, and the painter is ended before
        // the pixmap is added.
        svg.render(&painter);
        painter.end();
        icon.addPixmap(p);
    }
    return icon;
}

QPixmap backgroundPicture(const QSize &size)
{
    // expandedTo keeps the pixmap at least 1x1 when the area has no size yet. The fill uses the
    // same colour the area is given in the constructor, and the SVG is drawn over it.
    QPixmap p(size.expandedTo(QSize(1, 1)));
    p.fill(QColor(0x2f, 0x4f, 0x6f));
    QSvgRenderer svg(QStringLiteral(":/zev/fundo.svg"));
    QPainter painter(&p);
    svg.render(&painter);
    return p;
}

MainFrame::MainFrame(Database &db, int32_t company, QWidget *parent)
    : QMainWindow(parent), db_(db), company_(company), presenter_(this)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("ZEV"));
    setWindowIcon(programIcon());
    area_ = new QMdiArea(this);
    area_->setBackground(QColor(0x2f, 0x4f, 0x6f));
    setCentralWidget(area_);
    zone1_ = new QLabel(QStringLiteral("ZEV+ — pedidos de venda para representantes"), this);
    zone3_ = new QLabel(this);
    zone4_ = new QLabel(this);
    statusBar()->addWidget(zone1_, 1);
    statusBar()->addPermanentWidget(zone3_);
    statusBar()->addPermanentWidget(zone4_);
    buildMenus();
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &MainFrame::tick);
    // The filter is installed on the whole application so Alt is seen whatever widget has the
    // focus; the destructor removes it.
    qApp->installEventFilter(this);
    resize(1024, 700);
}

MainFrame::~MainFrame()
{
    qApp->removeEventFilter(this);
}

QAction *MainFrame::addItem(QMenu *menu, const QString &name, const QString &text, const QString &tip)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    if (!tip.isEmpty()) {
        a->setStatusTip(tip);
        a->setToolTip(tip);
    }
    a->setEnabled(false); // until something opens its window
    // The callback is looked up when the item is triggered, not when it is built, so a setAction()
    // that comes later still takes effect.
    connect(a, &QAction::triggered, this, [this, name] {
        if (const auto open = actions_.value(name))
            open();
    });
    items_.insert(name, a);
    return a;
}

void MainFrame::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Each top-level menu is registered in menus_ by name, and its action gets the same object
    // name as the menu.
    auto menu = [&](const QString &name, const QString &text, const QString &tip = {}) {
        QMenu *m = bar->addMenu(text);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        if (!tip.isEmpty())
            m->menuAction()->setStatusTip(tip);
        menus_.insert(name, m);
        return m;
    };
    QMenu *sys = menu(QStringLiteral("MENU1"), QStringLiteral("&Sistema"));
    QMenu *adm = sys->addMenu(QStringLiteral("&Administração"));
    adm->setObjectName(QStringLiteral("MADM"));
    adm->menuAction()->setObjectName(QStringLiteral("MADM"));
    adm->setEnabled(false); // nothing enables it
    menus_.insert(QStringLiteral("MADM"), adm);
    addItem(adm, QStringLiteral("AtDadosOrvane"), QStringLiteral("&Atualização dados Orvane"));
    addItem(adm, QStringLiteral("Representantes"), QStringLiteral("&Representantes"));
    addItem(sys, QStringLiteral("PRINTSETUP"), QStringLiteral("Configurar &Impressoras"),
            QStringLiteral("Abre janela de configuracao da impressora"));
    sys->addSeparator();
    QMenu *util = sys->addMenu(QStringLiteral("&Utilitários"));
    util->setObjectName(QStringLiteral("Utilitarios"));
    addItem(util, QStringLiteral("CopiaSeguranca"), QStringLiteral("&Cópia de Segurança"));
    addItem(util, QStringLiteral("RestauraCopia"), QStringLiteral("&Restaura Cópia de Segurança"));
    sys->addSeparator();
    addItem(sys, QStringLiteral("Comunicacao"), QStringLiteral("&Comunicação"));
    addItem(sys, QStringLiteral("INTEGRACAOORVANE"), QStringLiteral("Integração &Orvane"));
    sys->addSeparator();
    QAction *exit =
        addItem(sys, QStringLiteral("EXIT"), QStringLiteral("&Fim"), QStringLiteral("Finalizar esta aplicacao"));
    // While the menus are still being built, applyMenuRules() returns early, because MENU2 is the
    // last menu registered.
    setAction(QStringLiteral("EXIT"), [this] { close(); });
    Q_UNUSED(exit);

    QMenu *edit = menu(QStringLiteral("EDITAR"), QStringLiteral("E&ditar"));
    // The clipboard items act on the focused field of the active window.
    enum class Clip { Cut, Copy, Paste };
    // Only line edits, text edits and plain text edits are handled; with any other widget focused,
    // the item does nothing.
    auto clipboard = [](Clip op) {
        QWidget *w = QApplication::focusWidget();
        if (auto *l = qobject_cast<QLineEdit *>(w))
            op == Clip::Cut ? l->cut() : op == Clip::Copy ? l->copy() : l->paste();
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            op == Clip::Cut ? t->cut() : op == Clip::Copy ? t->copy() : t->paste();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            op == Clip::Cut ? p->cut() : op == Clip::Copy ? p->copy() : p->paste();
    };
    addItem(edit, QStringLiteral("CUT"), QStringLiteral("&Recortar"),
            QStringLiteral("Recortar item para area de transferencia"));
    addItem(edit, QStringLiteral("COPY"), QStringLiteral("&Copiar"),
            QStringLiteral("Copiar item para area de transferencia"));
    addItem(edit, QStringLiteral("PASTE"), QStringLiteral("Co&lar"),
            QStringLiteral("Colar item da area de transferencia"));
    setAction(QStringLiteral("CUT"), [clipboard] { clipboard(Clip::Cut); });
    setAction(QStringLiteral("COPY"), [clipboard] { clipboard(Clip::Copy); });
    setAction(QStringLiteral("PASTE"), [clipboard] { clipboard(Clip::Paste); });

    QMenu *cad = menu(QStringLiteral("CADASTROS"), QStringLiteral("&Cadastros"));
    addItem(cad, QStringLiteral("Produtos"), QStringLiteral("Pr&odutos"));
    addItem(cad, QStringLiteral("FormasPagto"), QStringLiteral("&Formas de Pagto"));
    addItem(cad, QStringLiteral("Vendedores"), QStringLiteral("&Vendedores")); // never enabled
    cad->addSeparator();
    addItem(cad, QStringLiteral("Municipios"), QStringLiteral("&Municípios"));
    addItem(cad, QStringLiteral("Clientes"), QStringLiteral("&Clientes"));
    addItem(cad, QStringLiteral("MPEDIDOS"), QStringLiteral("&Pedidos"));

    QMenu *con = menu(QStringLiteral("CONSULTAS"), QStringLiteral("C&onsultas"));
    addItem(con, QStringLiteral("ConsultaPedido"), QStringLiteral("&Pedidos"));
    addItem(con, QStringLiteral("ConsultaCTR"), QStringLiteral("Contas a &Receber"),
            QStringLiteral("Consultar Contas a Receber"));
    con->addSeparator();
    addItem(con, QStringLiteral("CONSULTAFLEX"), QStringLiteral("&Flex"));

    QMenu *rel = menu(QStringLiteral("RELATORIOS"), QStringLiteral("&Relatórios"));
    addItem(rel, QStringLiteral("RelClientes"), QStringLiteral("&Clientes"), QStringLiteral("Relatório de Clientes"));
    addItem(rel, QStringLiteral("RelPedidos"), QStringLiteral("&Pedidos"));
    addItem(rel, QStringLiteral("RelCTR"), QStringLiteral("Contas a &Receber"),
            QStringLiteral("Relatório de Contas a Receber"));
    addItem(rel, QStringLiteral("RelComissao"), QStringLiteral("Co&missão"), QStringLiteral("Relatório de Comissão"));
    rel->addSeparator();
    addItem(rel, QStringLiteral("RelPedidoConsulta"), QStringLiteral("Pedidos Con&sulta"),
            QStringLiteral("Relatório de Pedidos Consulta"));
    addItem(rel, QStringLiteral("RelClientesInativos"), QStringLiteral("C&lientes Inativos"));

    QMenu *win = menu(QStringLiteral("MENU2"), QStringLiteral("&Janela"),
                      QStringLiteral("Reorganiza todas as janelas ou ativa uma janela específica"));
    addItem(win, QStringLiteral("TILE"), QStringLiteral("&Lado a Lado"),
            QStringLiteral("Reorganiza janelas uma no lado da outra"));
    addItem(win, QStringLiteral("CASCADE"), QStringLiteral("Em &Cascata"),
            QStringLiteral("Reorganiza janela em cascata"));
    addItem(win, QStringLiteral("ARRANGE"), QStringLiteral("&Organizar Ícones"),
            QStringLiteral("Alinha todos os ícones das janelas"));
    setAction(QStringLiteral("TILE"), [this] { area_->tileSubWindows(); });
    setAction(QStringLiteral("CASCADE"), [this] { area_->cascadeSubWindows(); });
    setAction(QStringLiteral("ARRANGE"), [this] {
        // Minimised windows lined up along the bottom.
        int x = 0;
        // Minimised windows are placed left to right along the bottom of the viewport, each
        // starting where the previous one's width ends; other windows stay where they are.
        for (QMdiSubWindow *w : area_->subWindowList()) {
            if (!w->isMinimized())
                continue;
            w->move(x, area_->viewport()->height() - w->height());
            x += w->width();
        }
    });
}

void MainFrame::setAction(const QString &item, std::function<void()> open)
{
    // A second call for the same name replaces the callback. The item is enabled and the rules are
    // then reapplied, which can disable it again, as they do for Vendedores.
    actions_.insert(item, std::move(open));
    if (QAction *a = items_.value(item))
        a->setEnabled(true);
    applyMenuRules();
}

void MainFrame::enable(const QString &item, bool ruleAllows)
{
    if (QAction *a = items_.value(item))
        a->setEnabled(ruleAllows && actions_.contains(item));
}

void MainFrame::openChild(QWidget *window)
{
    // The window's own size is read before it goes into the subwindow, which then gets at least
    // that size plus 8 by 30 for its frame.
    const QSize size = window->size();
    QMdiSubWindow *sub = area_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(sub->sizeHint().expandedTo(size + QSize(8, 30)));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Destroying the inner window closes its subwindow, and both delete themselves on close.
    connect(window, &QObject::destroyed, sub, &QMdiSubWindow::close);
    sub->show();
    window->show();
}

void MainFrame::readConfig()
{
    cfg_ = companyConfig(db_, company_);
}

void MainFrame::start(int32_t today)
{
    readConfig();
    blockedSystemCheck(db_, company_, today, &presenter_);
    // The row is read again so cfg_ reflects it as blockedSystemCheck() leaves it.
    readConfig();
    if (cfg_.zev_hub != 1)
        enable(QStringLiteral("INTEGRACAOORVANE"), false);
    refreshTitle();
    ui::restorePlacement(this, QStringLiteral("Main"));
    refreshClock();
    timer_->start();
    if (cfg_.sistema_bloqueado == 1)
        QTimer::singleShot(0, this, [this] {
            presenter_.show(Message::notice(
                QStringLiteral("Sistema bloqueado! Para liberar efetuar comunicação parcial ou completa!")));
        });
    items_.value(QStringLiteral("RelComissao"))->setVisible(cfg_.ativa_rel_com != 0);
    applyMenuRules();
}

void MainFrame::refreshTitle()
{
    Table<Empresa> e(db_);
    e.rec.id_empresa = company_;
    // On a failed lookup the record is cleared, so the title gets an empty name instead of
    // leftover values.
    if (e.get(Empresa::KEYID) != NoError)
        e.clear();
    Table<Vendedor> v(db_);
    v.rec.codigo = cfg_.cod_vendedor;
    v.rec.id_empresa = company_;
    if (v.get(Vendedor::KEYCODIGO) != NoError)
        v.clear();
    setWindowTitle(frameTitle(company_, e.rec.nome, cfg_.cod_vendedor, v.rec.nome));
}

void MainFrame::setCompany(int32_t company)
{
    // The same company or 0 leaves everything as it is.
    if (company == company_ || company == 0)
        return;
    company_ = company;
    readConfig();
    refreshTitle();
    items_.value(QStringLiteral("RelComissao"))->setVisible(cfg_.ativa_rel_com != 0);
    applyMenuRules();
}

void MainFrame::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // The background is redrawn at the area's new size.
    area_->setBackground(QBrush(backgroundPicture(area_->size())));
}

void MainFrame::applyMenuRules()
{
    if (!menus_.contains(QStringLiteral("MENU2")))
        return; // still building the menus
    // A block disables the Cadastros, Consultas and Relatórios menus and their menu-bar actions.
    // Relatórios is also disabled when bloq_relatorios is "S".
    const bool blocked = cfg_.sistema_bloqueado == 1;
    menus_.value(QStringLiteral("CADASTROS"))->setEnabled(!blocked);
    menus_.value(QStringLiteral("CONSULTAS"))->setEnabled(!blocked);
    menus_.value(QStringLiteral("RELATORIOS"))
        ->setEnabled(!blocked && cfg_.bloq_relatorios.value() != QStringLiteral("S"));
    menus_.value(QStringLiteral("CADASTROS"))->menuAction()->setEnabled(!blocked);
    menus_.value(QStringLiteral("CONSULTAS"))->menuAction()->setEnabled(!blocked);
    menus_.value(QStringLiteral("RELATORIOS"))
        ->menuAction()
        ->setEnabled(!blocked && cfg_.bloq_relatorios.value() != QStringLiteral("S"));
    enable(QStringLiteral("CONSULTAFLEX"), cfg_.permitir_flex != 0);
    enable(QStringLiteral("INTEGRACAOORVANE"), cfg_.zev_hub == 1);
    // Vendedores stays disabled even if it has a callback.
    enable(QStringLiteral("Vendedores"), false);
}

void MainFrame::refreshClock()
{
    const int32_t today = stddate::today();
    zone3_->setText(weekdayName(today) + QStringLiteral(", ") + formatDate(today, u"D6"));
    zone4_->setText(formatTime(stdtime::now(), u"T4"));
}

void MainFrame::tick()
{
    // The configuration row may have changed (a communication run clears
    // the block): the menus come back within a second.
    readConfig();
    // Rules are reapplied here only to lift a block. A block set while the frame runs is applied
    // on the next activation change or applyMenuRules() call.
    if (cfg_.sistema_bloqueado == 0 && !menus_.value(QStringLiteral("CADASTROS"))->isEnabled())
        applyMenuRules();
    refreshClock();
}

QString MainFrame::zoneText(int zone) const
{
    switch (zone) {
    case 1:
        return zone1_->text();
    case 3:
        return zone3_->text();
    case 4:
        return zone4_->text();
    default:
        // Zone 2 and any other number have no label and give an empty string.
        return {};
    }
}

void MainFrame::openSystemMenu()
{
    QMenu *sys = menus_.value(QStringLiteral("MENU1"));
    menuBar()->setActiveAction(sys->menuAction());
}

bool MainFrame::eventFilter(QObject *obj, QEvent *e)
{
    // Keys are only examined while this frame is the active window; dialogs and other top-level
    // windows pass straight through.
    if (QApplication::activeWindow() != this)
        return QMainWindow::eventFilter(obj, e);
    if (e->type() == QEvent::ShortcutOverride) {
        // Alt with a letter may be taken as a menu mnemonic before any key
        // press arrives: then Alt was not pressed alone.
        if (static_cast<QKeyEvent *>(e)->key() != Qt::Key_Alt)
            altAlone_ = false;
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Alt with no other modifier and no auto-repeat marks Alt as pressed alone; any other key
        // clears the mark.
        if (k->key() == Qt::Key_Alt && k->modifiers() == Qt::AltModifier && !k->isAutoRepeat()) {
            altAlone_ = true;
        } else {
            altAlone_ = false;
            if (k->key() == Qt::Key_Space && k->modifiers() == Qt::AltModifier) {
                openSystemMenu();
                return true;
            }
        }
    } else if (e->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Releasing Alt while it is still marked opens the system menu and consumes the release.
        if (k->key() == Qt::Key_Alt && altAlone_ && !k->isAutoRepeat()) {
            altAlone_ = false;
            openSystemMenu();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonPress) {
        // A mouse click between Alt's press and release also cancels the lone-Alt case.
        altAlone_ = false;
    }
    return QMainWindow::eventFilter(obj, e);
}

void MainFrame::changeEvent(QEvent *e)
{
    // On gaining activation, the row is re-read so changes made while another window was active
    // reach the menus.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        readConfig();
        applyMenuRules();
    }
    QMainWindow::changeEvent(e);
}

void MainFrame::closeEvent(QCloseEvent *e)
{
    area_->closeAllSubWindows();
    // If any child window refuses to close, the frame stays open and its placement is not saved.
    if (!area_->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    ui::savePlacement(this, QStringLiteral("Main"));
    QMainWindow::closeEvent(e);
}

} // namespace zev::app
