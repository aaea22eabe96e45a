/*
 * Keeps one process-wide list of gallery pages, re-sorted by Order after each addition, and
 * supplies the caption label that pages place under their samples. The sort is stable, so pages
 * with equal Order keep the order they were added in.
 */
#include "Gallery.h"

#include <QLabel>
#include <algorithm>

namespace {

std::vector<GalleryPage>& Pages()
{
    // A function-local static is built on first use, so pages that register from other files'
    // static initializers always find the list ready.
    static std::vector<GalleryPage> pages;
    return pages;
}

} // namespace

bool AddGalleryPage(GalleryPage page)
{
    auto& pages = Pages();
    pages.push_back(std::move(page));
    std::stable_sort(pages.begin(), pages.end(), [](const GalleryPage& a, const GalleryPage& b) { return a.Order < b.Order; });
    // The result is always true; a page file stores it in a namespace-scope constant only so that
    // the call runs during static initialization.
    return true;
}

const std::vector<GalleryPage>& GalleryPages() { return Pages(); }

void GalleryCaption(QWidget* box, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, box);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: #f0f0f0; font-size: 11px;"));
    label->setGeometry(x, y, width, 16);
}
