#include "app/online/UVlozeneOknoSBrowserem.h"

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
}

TVlozeneOknoSBrowserem::~TVlozeneOknoSBrowserem()
{
    // The page goes before the view that shows it.
    WebBrowser1->setPage(nullptr);
    delete Page;
}
