#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

// The catalogue's web browser. Its engine is large and most runs never open the
// catalogue, so the program links none of it: the engine lives in a module
// beside the program, loaded the first time the catalogue opens.
class TCatalogueBrowser {
public:
    virtual ~TCatalogueBrowser() = default;
    // The widget that shows the pages; its parent frees it, and this with it.
    virtual QWidget* View() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;

    // Sees each address about to be opened; false cancels the navigation.
    std::function<bool(const QUrl& url, bool mainFrame)> BeforeNavigate;
    // After each page has loaded, or failed to.
    std::function<void(bool ok)> LoadFinished;
};

class TCatalogueEngine {
public:
    virtual ~TCatalogueEngine() = default;
    // A browser whose view is a child of `parent`. Links never open a second window.
    virtual TCatalogueBrowser* CreateBrowser(QWidget* parent) = 0;
};

#define MQ_CATALOGUE_ENGINE_IID "org.memoquill.CatalogueEngine/1"
Q_DECLARE_INTERFACE(TCatalogueEngine, MQ_CATALOGUE_ENGINE_IID)

// The engine, its module loaded when first asked for and kept for the rest of
// the run (a browser engine is never unloaded); nullptr when it cannot be
// loaded, with the loader's reason in `why`.
TCatalogueEngine* CatalogueEngine(QString* why = nullptr);
