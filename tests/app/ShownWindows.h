#pragma once

// The program's own windows as a user sees them on screen.
#include "app/dialogs/UInfoBoards.h"

#include <QApplication>
#include <QPushButton>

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
