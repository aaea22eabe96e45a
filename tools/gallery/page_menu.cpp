// The smooth menu: selected, pointed-at and disabled items with their notes.
#include "Gallery.h"

#include "widgets/SmoothMenu.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

void Build(QWidget* box)
{
    auto* menu = new TSmoothMenu(box);
    // The object name is how Pose finds this menu again with findChild.
    menu->setObjectName(QStringLiteral("menu"));
    menu->setGeometry(12, 26, 700, 110);
    menu->SetComponentStyle(0);
    menu->SetAnimationType(atNone);
    menu->SetRotation(false);
    const char* const captions[] = {"Selected", "Pointed at", "Plain", "Disabled"};
    for (const char* caption : captions) {
        TSmoothMenuItem& item = menu->Items().Add();
        item.SetCaption(QString::fromLatin1(caption));
        item.SetNotes(QStringLiteral("The notes of the item \"%1\" show under the line.").arg(QString::fromLatin1(caption)));
    }
    // Index 3 is the fourth caption, "Disabled".
    menu->Items()[3].SetEnabled(false);
    menu->Appearance().Fill().SetRounding(6);
    // Index 0 is "Selected".
    menu->SetSelectedItemIndex(0);
    GalleryCaption(box, QStringLiteral("item 1 selected, item 2 under the pointer, item 4 disabled"), 12, 140, 700);
}

// Sends a mouse move with no buttons to the centre of item 1, "Pointed at", so the menu treats
// that item as under the pointer; it reads ItemRect, so the menu must already hold the item's area
// when this runs.
void Pose(QWidget* box)
{
    auto* menu = box->findChild<TSmoothMenu*>(QStringLiteral("menu"));
    const QPointF at = menu->Items()[1].ItemRect.center();
    QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
}

// Order 30 sorts this page after the fill page's 20.
const bool registered = AddGalleryPage({30, QStringLiteral("Smooth menu"), Build, Pose});

} // namespace
