#pragma once

#include "widgets/Forms.h"

#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QUrl;
class QFrame;
class TVlozeneOknoSBrowserem;

// The catalogue of shared sets: the maker's web site browsed inside the
// program. Pages are not parsed; the addresses the browser is about to open
// are watched: the download form's address starts a download by id, a set's
// page copies its id into the id field.
class TFInternetBrowser : public TForm {
public:
    static constexpr int kToolBarHeight = 49;

    explicit TFInternetBrowser(QWidget* parent = nullptr);
    ~TFInternetBrowser() override;
    void FormCreate() override;

    // Shows the catalogue at the default search of the open database, or at
    // the site's search page.
    void Reactivate();
    void Navigate(const QString& address);
    void ZadejJinouAdresu(const QString& address);
    static QString VychoziOdkazProStahovani(int language1, int language2);
    // The id after `prefix` in `address`, ended by a "-".
    static bool SearchIDDatabaze(const QString& prefix, const QString& address, std::int32_t& id);
    // The site's address, from "server.ini".
    static QString Site();

    // Before each navigation of the embedded browser; false cancels it.
    bool WebBrowser1BeforeNavigate2(const QString& address);
    void IcoDownloadClick();
    void IcoZaviratOknoClick();
    void TimerCaptionTimer();
    void EditIdEnter();

    QFrame* PanelTop;
    QLabel* IcoGoBack;
    QLabel* IcoGoForw;
    QLabel* IcoDownload;
    QLabel* LabelId;
    QPlainTextEdit* EditId;
    QLineEdit* Adresa; // the address about to be opened
    QFrame* PanelBrowser;
    QFrame* PanelZavrit;
    QLabel* IcoZaviratOkno;
    QLabel* Label1;
    QTimer* TimerCaption;
    TVlozeneOknoSBrowserem* Browser = nullptr;
    bool FirstLoadDone = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowDownloadImage();
    void DrawSwitch();
    void ApplyPlacement();
    void StorePlacement();
    bool DefaultSearchApplies() const;
    void StartDownload(std::int32_t id);
};

// The program's catalogue window, made when first needed.
extern TFInternetBrowser* FInternetBrowser;
// Makes the catalogue window when needed, brings it forward and opens the address.
void OpenInCatalogue(const QString& address);
// The catalogue's search page (for the open database's languages) in the
// catalogue window, made when first needed: the menus' and links' way in.
void OpenCatalogueWindow();
// Brings the catalogue window forward, and closes it, when there is one.
void RaiseCatalogueWindow();
void CloseCatalogueWindow();
