// The catalogue's browser on QtWebEngine: a module of its own, loaded only when
// the catalogue opens, so that a start of the program loads none of the engine.
#include "app/online/CatalogueEngine.h"

#include <QObject>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class TCataloguePage : public QWebEnginePage {
public:
    TCataloguePage(TCatalogueBrowser& browser, QObject* parent) : QWebEnginePage(parent), browser_(browser) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return !browser_.BeforeNavigate || browser_.BeforeNavigate(url, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    TCatalogueBrowser& browser_;
};

class TWebCatalogue : public QWebEngineView, public TCatalogueBrowser {
public:
    explicit TWebCatalogue(QWidget* parent) : QWebEngineView(parent), page_(new TCataloguePage(*this, this))
    {
        setObjectName(QStringLiteral("WebBrowser1"));
        setPage(page_);
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (LoadFinished)
                LoadFinished(ok);
        });
    }
    ~TWebCatalogue() override
    {
        // The page goes before the view that shows it.
        setPage(nullptr);
        delete page_;
    }

    QWidget* View() override { return this; }
    void Load(const QUrl& url) override { load(url); }
    void Back() override { back(); }
    void Forward() override { forward(); }

private:
    TCataloguePage* page_;
};

} // namespace

class TWebCatalogueEngine : public QObject, public TCatalogueEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MQ_CATALOGUE_ENGINE_IID)
    Q_INTERFACES(TCatalogueEngine)

public:
    TCatalogueBrowser* CreateBrowser(QWidget* parent) override { return new TWebCatalogue(parent); }
};

#include "WebCatalogue.moc"
