#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// One page of the gallery. A page file registers itself with a static
// initialiser, so a new page needs no edit of any other file:
//   static const bool registered = AddGalleryPage({30, "Menus", Build, Pose});
struct GalleryPage {
    int Order = 0;  // pages stand in this order, top to bottom
    QString Title;
    // Makes the page's controls inside the given box.
    std::function<void(QWidget* box)> Build;
    // Puts controls into states that take input (pointing, pressing, focus)
    // once the window shows; may be empty.
    std::function<void(QWidget* box)> Pose;
};

bool AddGalleryPage(GalleryPage page);
const std::vector<GalleryPage>& GalleryPages();

// A caption under a control.
void GalleryCaption(QWidget* box, const QString& text, int x, int y, int width);
