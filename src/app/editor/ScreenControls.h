#pragma once

// How the work form's screens make their controls: each made hidden (unless
// asked otherwise) on the form it is given and named as the form names it, so
// a control of a screen always exists and can be found by its name.
#include "app/dialogs/FormButtons.h"
#include "widgets/ShapeButton.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

namespace screen_controls {

template <class T> T* Make(QWidget* parent, const char* name, bool visible = false)
{
    T* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setVisible(visible);
    return control;
}

// The work form's plain push buttons are shaped buttons in the forms' look;
// the glossy ones of the bars and the database list are smooth buttons.
inline TShapeButton* MakeButton(QWidget* parent, const char* name, bool visible = false)
{
    TShapeButton* button = Make<TShapeButton>(parent, name, visible);
    ApplyFormButtonLook(button);
    return button;
}

inline QAction* MakeAction(QMenu* menu, const char* name)
{
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

inline QTreeWidget* MakeList(QWidget* form, const char* name, int columns, bool visible = false)
{
    QTreeWidget* list = Make<QTreeWidget>(form, name, visible);
    list->setColumnCount(columns);
    list->setRootIsDecorated(false);
    return list;
}

} // namespace screen_controls
