#pragma once

#include "widgets/Forms.h"

#include <QWebEnginePage>

#include <functional>

class QWebEngineView;

// The catalogue's page: asks before every navigation and opens no second window.
class TCataloguePage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    // Sees each address about to be opened; false cancels the navigation.
    std::function<bool(const QUrl& url, bool mainFrame)> BeforeNavigate;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

// The borderless form holding the web browser, docked in the catalogue window.
class TVlozeneOknoSBrowserem : public TForm {
public:
    explicit TVlozeneOknoSBrowserem(QWidget* parent = nullptr);
    ~TVlozeneOknoSBrowserem() override;

    // Key strokes reach the page as they are: the site's forms take Enter.
    QWebEngineView* WebBrowser1;
    TCataloguePage* Page;
};
