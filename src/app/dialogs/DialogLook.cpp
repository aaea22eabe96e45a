#include "app/dialogs/DialogLook.h"

#include "app/dialogs/FormButtons.h"
#include "widgets/MainWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// $643C3C in the class library's blue-green-red order.
const QColor kBackground(0x3C, 0x3C, 0x64);
const QColor kGreyBackground(0xC0, 0xC0, 0xC0);

} // namespace

TDialogForm::TDialogForm(const Look& look, QWidget* parent) : QDialog(parent)
{
    Qt::WindowFlags flags = Qt::Dialog;
    if (look.borderless)
        flags |= Qt::FramelessWindowHint;
    if (look.stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setFixedSize(look.width, look.height);
    setWindowOpacity(look.alpha / 255.0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look.grey ? kGreyBackground : kBackground);
    palette.setColor(QPalette::WindowText, look.grey ? Qt::black : Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
}

int TDialogForm::ShowModal()
{
    if (CentreOnDesktop)
        ::CentreOnDesktop(this);
    else
        CentreOnMainWindow(this);
    return exec();
}

void TDialogForm::reject() { done(CloseCode); }

QPushButton* MakeDialogButton(const QString& caption, QWidget* parent, const char* name)
{
    TShapeButton* button = NewFormButton(parent);
    button->setText(caption);
    if (name)
        button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeDialogLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(ShownText(text), parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

QSize FrameExtent(const QWidget* window)
{
    // A window not yet shown has no frame yet: the main window's frame is the
    // one the window manager gives it too.
    const QWidget* main = mq::MainWindow();
    const QWidget* framed = window->isVisible() || !main ? window : main;
    return framed->frameGeometry().size() - framed->geometry().size();
}

void CentreOnMainWindow(QWidget* form)
{
    const QWidget* window = mq::MainWindow();
    if (!window) {
        CentreOnDesktop(form);
        return;
    }
    const QRect main = window->frameGeometry();
    // A shown form has its title bar and border about it: the whole of it is
    // centred and kept on the screen, as move() places the whole of it. One
    // not shown yet will have the frame the main window has.
    const QSize size = form->size() + FrameExtent(form);
    QPoint at = main.center() - QPoint(size.width() / 2, size.height() / 2);
    // A form wider or taller than a small main window stays on the screen,
    // its top left corner (title and first controls) always in sight.
    if (const QScreen* screen = window->screen()) {
        const QRect desk = screen->availableGeometry();
        at.setX(std::max(desk.left(), std::min(at.x(), desk.right() + 1 - size.width())));
        at.setY(std::max(desk.top(), std::min(at.y(), desk.bottom() + 1 - size.height())));
    }
    form->move(at);
}

QSize RoomOnScreen(const QWidget* window)
{
    const QWidget* main = mq::MainWindow();
    const QScreen* screen = main ? main->screen() : window->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - FrameExtent(window);
}

void FitOnScreen(QWidget* window, QSize designed)
{
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    window->resize(designed.boundedTo(RoomOnScreen(window)).expandedTo(least));
    CentreOnMainWindow(window);
}

void CentreOnDesktop(QWidget* form)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desk = screen->availableGeometry();
    form->move(desk.center() - QPoint(form->width() / 2, form->height() / 2));
}

void EnableMainWindow(bool enabled)
{
    QWidget* window = mq::MainWindow();
    if (!window || window->isEnabled() == enabled)
        return;
    // A menu passes its own enabled state on to its entry in the menu bar, so
    // enabling the window again would enable the Edit and study menus on the
    // start board too: each menu keeps the state its screen gave it.
    std::vector<std::pair<QAction*, bool>> entries;
    for (QMenu* menu : window->findChildren<QMenu*>())
        entries.emplace_back(menu->menuAction(), menu->menuAction()->isEnabled());
    window->setEnabled(enabled);
    for (const auto& [entry, wasEnabled] : entries)
        entry->setEnabled(wasEnabled);
}

void BringMainWindowForward()
{
    QWidget* window = mq::MainWindow();
    if (!window)
        return;
    EnableMainWindow(true);
    window->raise();
    window->activateWindow();
    // Only the window comes forward: the work form stands in the start board's
    // slide beside the board's buttons, and raised it would lie over them.
}

QString ShownText(const QString& text)
{
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void ShowDatabaseDialog(TDialogForm* form)
{
    form->setWindowModality(Qt::ApplicationModal);
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QDialog::finished, form, [] { BringMainWindowForward(); });
    CentreOnMainWindow(form);
    form->show();
    form->raise();
}
