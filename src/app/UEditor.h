#pragma once

#include "app/EditorSettings.h"
#include "store/UFolderTree.h"
#include "widgets/Forms.h"

#include <QString>

class QAction;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTextEdit;
class QTimer;
class QTreeWidget;
class TPaint;

// The work form: borderless, filling the main window, carrying every screen of
// the editor. Its creation brings the program-wide objects into being.
class TFEditor : public TForm {
public:
    explicit TFEditor(QWidget* parent = nullptr);
    ~TFEditor() override;

    void FormCreate() override;
    void FormActivate();
    void FormResize();
    void FormClose();
    // Application-wide filter: Tab in the answer field stores the card.
    bool TabOverload(QObject* watched, QEvent* event);

    // Settings files.
    void NactiNastaveni();
    void VychoziStavConfForm();
    void VisualNastaveni();
    void UlozNastaveni();

    // Switches the screen; only the database list is built so far.
    void NastavVzhled(int screen, int subMode);
    // Refills the database list from the "V???.VCB" files of a folder.
    void prohledaniDatabazi(const QString& folder);

    // Card editing stores and creates cards here.
    void VlozitClick();
    void KliknutiNaUlozSlovicko();

    int Screen = 0;
    int SubMode = 0;
    TPaint* PaintEngine = nullptr;
    int HotKeyId = 0;
    int EditedCardIndex = -1;
    quint8 Closing = 0;
    QString CheckAnswerCaption; // the answer buttons' captions, kept for the test screens
    QString ShowAnswerCaption;

    // Controls of the form.
    QTimer* Timer_HintaPoOtevreniDatabaze;
    QFrame* Splitter1;
    QLabel* StartUprava;
    QLabel* StartInternet;
    QLabel* StartDT;
    QLabel* StartUceni;
    QLabel* LZ_VsechnyDatabaze; // the start board's heading
    QTreeWidget* LDatabaze;
    QPushButton* ButOpen;
    QPushButton* ButNew;
    QPushButton* ButReNam;
    QPushButton* ButDel;
    QMenu* DatabaseMenu;
    QAction* Otevt1;
    QAction* Vytvoit1;
    QAction* Pejmenovat1;
    QAction* Smazat1;
    QAction* backUpDatabaze;
    QLabel* pisteRediteli;
    QLabel* PrazdnaVetev;
    QPushButton* SeznamEdituj;
    QPushButton* SeznamSmaz;
    QPushButton* SeznamInfo;
    QPushButton* SeznamImport;
    QMenu* CardMenu;
    QAction* MenEditovat;
    QAction* PUSmaz;
    QAction* PUPridejNove;
    QAction* Oznaitvce1;
    QAction* Prohoditotzkaodpov1;
    QAction* Vytvorkopii;
    QAction* mJazykKarticek;
    QAction* mJazykOtazek;
    QAction* mJazykOdpovedi;
    QAction* ZmenitJazykyOd;
    QAction* ZmenitJazykyOt;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* BZnalost1;
    QPushButton* BZnalost2;
    QPushButton* BZnalost3;
    QPushButton* BtnZobrazOdpoved;
    QPushButton* BtnPotvrdOdpoved;
    QPushButton* PrepniTypZkouseni;
    QPushButton* VypniPisemneZkouseni;
    QPushButton* Vlozit;
    QPushButton* VlozitKop;
    QPushButton* VlozitRev;
    QPushButton* Bstorno;
    QPushButton* UlozeniSl;
    QPushButton* BSmaz;
    QPushButton* Zkousej;
    QPushButton* POKRACUJPOREKLAME;
    QPushButton* PotvrdSynch;
    QDateTimeEdit* DateTimePicker1;
    QLineEdit* PocetOpak;
    QLineEdit* Znalost;
    QTextEdit* MCesky;    // question of the card editor
    QTextEdit* MAnglicky; // answer of the card editor
    QTextEdit* Vrstva;
    QTextEdit* MZKC;
    QTextEdit* MZKA;
    QTextEdit* MPisZKC;
    QTextEdit* MPisZKA;
    QTextEdit* Anketa;
    QTreeWidget* ListView1; // card list
    QTreeWidget* ListView3; // drill preview list
    QStatusBar* StatusBar1;
    // Further controls that the layout engine places.
    QLabel* LCesky;
    QLabel* LAnglicky;
    QLabel* LCeskyPis;
    QLabel* LAnglickyPis;
    QLabel* LOprava;
    QPushButton* separe;
    QLabel* PrepinaciTlacImag;
    QPushButton* ANKETNI[6];
    QPushButton* ButPokracovat;
    QPushButton* NejhorsiZnamka;
    QLabel* Image1;
    QPushButton* BtnDailyTraining;
    QPushButton* BtnEditDrill;
    QFrame* SeznamMenuZkouseni;
    QPushButton* UkonciZk;
    QPushButton* Zpet;
    QPushButton* Pokracuj;
    QFrame* zalozka1;
    QFrame* zalozka2;
    QFrame* FrMenuZk1;
    QPushButton* PouzitVDT;
    QFrame* PCVetveKeZK;
    QFrame* panelTypuZkouseni;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TabFilter;
    void Localise();
    void SetUpCardList();
    void PlaceStartBoard();
    void RegisterWithPaintEngine();
    // True once the central host carries the skin's slides.
    bool SkinInUse() const;

    TabFilter* tabFilter_ = nullptr;
};

extern TFEditor* FEditor;

// Settings of the editor (see EditorSettings.h).
extern TEditorSettings EditorSettings;
extern TTestOptions TestOptions;
extern TEditorFonts EditorFonts;

extern int EditedRow;             // card-list row of the card being edited
extern quint8 EditFromTest;       // 0 card list, 1 self-graded test, 2 written test
extern quint8 DatabaseChosenFlag; // 1 once a database was created, opened or merged
extern QString AccountEmail;
extern QString AccountPassword;

// Forgets everything a run has set (tests start the program again).
void ResetEditorGlobals();
