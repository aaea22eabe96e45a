#pragma once

// The program's own windows as a user sees them on screen.
#include "app/dialogs/UInfoBoards.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <vector>

// The shown top-level window of a type; nullptr when none is up.
template <class T> T* ShownWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* shown = dynamic_cast<T*>(window); shown && shown->isVisible())
            return shown;
    return nullptr;
}

// A first start greets with the welcome board; a user reads it and presses OK.
inline void DismissWelcomeBoard()
{
    QApplication::processEvents(); // it comes up once the main window is there
    if (auto* board = ShownWindow<TStartTabule>())
        board->BOk->click();
    QApplication::processEvents(); // the main window is active again
}

// Windows the forms left behind once they are freed, each deleted once even
// where one owns another.
inline void DeleteLeftoverWindows()
{
    std::vector<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
        left.emplace_back(w);
    for (const QPointer<QWidget>& w : left)
        delete w.data();
}
