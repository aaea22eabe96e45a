#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

// A page of the gallery: its name (also the name of its screenshot) and the
// function that builds it. Each page file registers itself with a GalleryPage.
struct GalleryPageEntry {
    QString name;
    std::function<QWidget*()> make;
    // Runs once the page is on screen (windows that point at its controls).
    std::function<void(QWidget* page)> shown;
};

std::vector<GalleryPageEntry>& GalleryPages();

struct GalleryPage {
    GalleryPage(const QString& name, std::function<QWidget*()> make, std::function<void(QWidget*)> shown = {})
    {
        GalleryPages().push_back({name, std::move(make), std::move(shown)});
    }
};
