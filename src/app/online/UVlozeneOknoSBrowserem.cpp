#include "app/online/UVlozeneOknoSBrowserem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

bool TCataloguePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    return !BeforeNavigate || BeforeNavigate(url, isMainFrame);
}

QWebEnginePage* TCataloguePage::createWindow(WebWindowType)
{
    // Links never open a second window.
    return nullptr;
}

TVlozeneOknoSBrowserem::TVlozeneOknoSBrowserem(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("VlozeneOknoSBrowserem"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    Page = new TCataloguePage(WebBrowser1);
    WebBrowser1->setPage(Page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    // Key events reach the view's render widget, which exists once it shows.
    qApp->installEventFilter(this);
}

TVlozeneOknoSBrowserem::~TVlozeneOknoSBrowserem()
{
    qApp->removeEventFilter(this);
    // The page goes before the view that shows it.
    WebBrowser1->setPage(nullptr);
    delete Page;
}

bool TVlozeneOknoSBrowserem::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the program passes here: only key strokes are looked at
    // (the browser's own items, half made or half gone, see the rest).
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget != WebBrowser1 && WebBrowser1->isAncestorOf(widget) && ReplaceEnter(watched, event))
        return true;
    return TForm::eventFilter(watched, event);
}

bool ReplaceEnter(QObject* target, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() != Qt::NoModifier)
        return false;
    if (event->type() == QEvent::KeyRelease)
        return true;
    // Ctrl down, M down, M up, Ctrl up.
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent mDown(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r"));
    QKeyEvent mUp(QEvent::KeyRelease, Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r"));
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    for (QKeyEvent* e : {&ctrlDown, &mDown, &mUp, &ctrlUp})
        QApplication::sendEvent(target, e);
    return true;
}
