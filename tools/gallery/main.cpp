// The widget gallery: shows every control of the kit in its states.
//   gallery                 a window for looking
//   gallery --shot FILE     shows the window, takes a screenshot of it, quits
#include "Gallery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace {

void Settle(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int shotAt = int(args.indexOf(QStringLiteral("--shot")));
    const QString shot = shotAt > 0 ? args.value(shotAt + 1) : QString();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Memoquill widget gallery"));
    window.setStyleSheet(QStringLiteral("QWidget#gallery { background: #4b4a50; }"
                                        "QGroupBox { color: #f0f0f0; font-weight: bold; border: 1px solid #6a6970;"
                                        " margin-top: 14px; } QGroupBox::title { left: 8px; }"));
    window.setObjectName(QStringLiteral("gallery"));
    auto* layout = new QVBoxLayout(&window);
    std::vector<std::pair<const GalleryPage*, QGroupBox*>> boxes;
    for (const GalleryPage& page : GalleryPages()) {
        auto* box = new QGroupBox(page.Title, &window);
        page.Build(box);
        QSize extent;
        for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            extent = extent.expandedTo(QSize(child->geometry().right() + 12, child->geometry().bottom() + 10));
        box->setMinimumSize(extent);
        layout->addWidget(box);
        boxes.emplace_back(&page, box);
    }
    window.move(0, 0);
    window.show();
    if (shot.isEmpty()) {
        for (auto& [page, box] : boxes)
            if (page->Pose)
                page->Pose(box);
        return app.exec();
    }
    Settle(300);
    QApplication::setActiveWindow(&window);
    for (auto& [page, box] : boxes)
        if (page->Pose)
            page->Pose(box);
    Settle(500);
    const QImage screen = window.screen()->grabWindow(0).toImage();
    return screen.copy(window.frameGeometry()).save(shot) ? 0 : 1;
}
