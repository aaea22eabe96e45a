#pragma once

#include "app/editor/EditorSettings.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The settings dialog: the editor's options, its four fonts, three colours and
// the global hot-keys switch. Made by its opener each time; OK writes the
// controls back and the work form shows its screen in the new look, Storno forgets them.
class TFNastaveni : public QDialog {
public:
    explicit TFNastaveni(QWidget* parent = nullptr);

    // Fills the controls from the settings, as the opener does before showing.
    void NaplnZNastaveni();
    void OKClick();
    void StornoClick();

    QTabWidget* PCNastaveni;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet4;
    QCheckBox* ZTretiObr;
    QCheckBox* ZStatusB;
    QComboBox* CZopakujZa;
    QComboBox* CZopakujKolikrat;
    QCheckBox* ZAutomatickyDT;
    QComboBox* CMinCas;
    QCheckBox* ZDenniProcStart;
    QCheckBox* PlovouciNap;
    QCheckBox* UzavreniDatab;
    QCheckBox* UseGlobalHotK;
    QLineEdit* ukazkaSeznam;
    QLineEdit* UkazkaEditace;
    QLineEdit* UkazkaZkouseni;
    QLineEdit* UkazkaZkouseniChyba;
    QPushButton* FontPisma; // test font
    QPushButton* BitBtn1;   // error font
    QPushButton* BitBtn4;   // list font
    QPushButton* BitBtn6;   // editing font
    QPushButton* BitBtn2;   // test colour
    QPushButton* BitBtn3;   // error colour
    QPushButton* BitBtn7;   // editing colour
    QPushButton* OK;
    QPushButton* Storno;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PickFont(QLineEdit* sample);
    void PickColour(QLineEdit* sample);
    void ukazkaSeznamChange(const QString& text);
    int SampleIndex(const QLineEdit* sample) const;

    // The fonts and colours while the dialog is open, by sample (lists, editing,
    // tests, test errors): fonts keep their stored name and character set
    // whatever face Qt draws them with.
    TEditorFonts fonts_;
    mq::TColor colours_[4] = {mq::clWhite, mq::clWhite, mq::clWhite, mq::clWhite};
};

// The Settings menu's "Local settings...": the dialog filled from the settings,
// modal, on its first tab or on the tab given. True when the user took the
// new settings.
constexpr int kGeneralSettingsTab = 2;
bool OpenSettingsDialog(int tab = 0);
