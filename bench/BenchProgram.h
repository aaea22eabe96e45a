#pragma once

// The running program as a returning user has it: the welcome board of a
// first start read and closed, so that the main window measured is enabled
// (a disabled window paints every picture in its greyed form).
#include "app/dialogs/UInfoBoards.h"

#include <QApplication>
#include <QPushButton>

inline void CloseWelcomeBoard()
{
    QApplication::processEvents(); // it comes up once the main window is shown
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* board = dynamic_cast<TStartTabule*>(window); board && board->isVisible())
            board->BOk->click();
    QApplication::processEvents();
}
