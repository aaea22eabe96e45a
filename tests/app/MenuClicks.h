#pragma once

// A user's way to a command of the main window's menus: the menu opened from
// the bar, each submenu on the way opened with the pointer, the item clicked.
// Each menu's own opening handler runs as it opens, as it does for the user.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

namespace menuclicks {

// The menus from `menu` down to the one holding `item`, outermost first.
inline bool Chain(QMenu* menu, QAction* item, std::vector<QMenu*>& chain)
{
    for (QAction* a : menu->actions()) {
        if (a == item || (a->menu() && Chain(a->menu(), item, chain))) {
            chain.insert(chain.begin(), menu);
            return true;
        }
    }
    return false;
}

inline bool Shown(QWidget* menu)
{
    QElapsedTimer waited;
    waited.start();
    while (!menu->isVisible() && waited.elapsed() < 2000)
        QTest::qWait(5);
    return menu->isVisible();
}

} // namespace menuclicks

// The menus the user opens on the way to `item` (outermost first), or none
// when the window's menu bar does not hold it.
inline std::vector<QMenu*> OpenMenusTo(QMainWindow* window, QAction* item)
{
    std::vector<QMenu*> chain;
    QMenuBar* bar = window->menuBar();
    for (QAction* top : bar->actions())
        if (top->menu() && menuclicks::Chain(top->menu(), item, chain))
            break;
    if (chain.empty() || !chain.front()->menuAction()->isVisible() || !chain.front()->menuAction()->isEnabled())
        return {};
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(chain.front()->menuAction()).center());
    if (!menuclicks::Shown(chain.front()))
        return {};
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QMenu* outer = chain[i - 1];
        QAction* way = chain[i]->menuAction();
        if (!way->isVisible() || !way->isEnabled())
            return {};
        const QPoint at = outer->actionGeometry(way).center();
        QTest::mouseMove(outer, at);
        QTest::mouseClick(outer, Qt::LeftButton, Qt::NoModifier, at);
        if (!menuclicks::Shown(chain[i]))
            return {};
    }
    return chain;
}

inline void CloseMenus(const std::vector<QMenu*>& chain)
{
    for (auto menu = chain.rbegin(); menu != chain.rend(); ++menu)
        (*menu)->hide();
    QApplication::processEvents();
}

// True when the item was there to click, enabled, and took the click.
inline bool ClickMenuItem(QMainWindow* window, QAction* item)
{
    const std::vector<QMenu*> chain = OpenMenusTo(window, item);
    if (chain.empty() || !item->isVisible()) {
        CloseMenus(chain);
        return false;
    }
    bool triggered = false;
    const QMetaObject::Connection watch =
        QObject::connect(item, &QAction::triggered, [&triggered] { triggered = true; });
    QMenu* menu = chain.back();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    QObject::disconnect(watch);
    CloseMenus(chain);
    return triggered;
}
