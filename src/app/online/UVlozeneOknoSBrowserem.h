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

    QWebEngineView* WebBrowser1;
    TCataloguePage* Page;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Enter becomes the stroke Ctrl+M, so that a page's own handlers see what
// they expect of the browser control; true when the event was replaced.
bool ReplaceEnter(QObject* target, QEvent* event);
