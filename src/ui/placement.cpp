#include "ui/placement.h"

#include "common/config_files.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zev::ui {

void restorePlacement(QWidget *w, const QString &procedure, bool resizable)
{
    const cfg::Placement p = cfg::readPlacement(procedure);
    QRect r = w->geometry();
    if (resizable && p.width && p.height && *p.width > 50 && *p.height > 50)
        r.setSize(QSize(*p.width, *p.height));
    if (p.x && p.y)
        r.moveTopLeft(QPoint(*p.x, *p.y));
    // Keep it only when a good part of the title bar is on some screen.
    bool visible = false;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect titleBar(r.topLeft(), QSize(r.width(), 30));
        const QRect common = s->availableGeometry().intersected(titleBar);
        if (common.width() >= 50 && common.height() >= 10)
            visible = true;
    }
    if (visible || QGuiApplication::screens().isEmpty())
        w->setGeometry(r);
    if (p.maximize.value_or(false))
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void savePlacement(const QWidget *w, const QString &procedure, bool resizable)
{
    cfg::Placement p;
    p.maximize = w->isMaximized();
    p.minimize = w->isMinimized();
    const QRect r = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
    p.x = r.x();
    p.y = r.y();
    p.width = r.width();
    p.height = r.height();
    cfg::writePlacement(procedure, p, resizable);
}

} // namespace zev::ui
