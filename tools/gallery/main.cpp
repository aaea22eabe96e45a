// The widget gallery. Without arguments it shows every page in tabs; with
// "--shot DIR [PAGE...]" it shows each page (or the named ones) in turn and
// saves a screenshot DIR/<page>.png of the screen around it.
#include "Gallery.h"

#include "common/Paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QWidget>
#include <algorithm>

std::vector<GalleryPageEntry>& GalleryPages()
{
    static std::vector<GalleryPageEntry> pages;
    return pages;
}

namespace {

void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

int Shoot(const QString& dir, const QStringList& names)
{
    QDir().mkpath(dir);
    int failures = 0;
    for (const GalleryPageEntry& entry : GalleryPages()) {
        if (!names.isEmpty() && !names.contains(entry.name))
            continue;
        QWidget* page = entry.make();
        page->move(0, 0);
        page->show();
        Settle(300);
        if (entry.shown)
            entry.shown(page);
        Settle(700);
        // The whole screen around the page: balloons and pop-ups are windows of their own.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QRect area = page->frameGeometry().united(page->childrenRect().translated(page->pos()));
        if (!screen.copy(area).save(dir + QLatin1Char('/') + entry.name + QStringLiteral(".png")))
            ++failures;
        delete page;
    }
    return failures;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mq::SetWorkDir(QStringLiteral(MQ_ASSETS_DIR));
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("--shot"))
        return Shoot(args[1], args.mid(2));
    QTabWidget tabs;
    for (const GalleryPageEntry& entry : GalleryPages())
        tabs.addTab(entry.make(), entry.name);
    auto shown = [&tabs](int index) {
        if (index >= 0 && GalleryPages()[index].shown)
            GalleryPages()[index].shown(tabs.widget(index));
    };
    QObject::connect(&tabs, &QTabWidget::currentChanged, shown);
    tabs.show();
    shown(tabs.currentIndex());
    return app.exec();
}
