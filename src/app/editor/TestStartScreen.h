#pragma once

#include <QObject>

class QFrame;
class QLabel;
class QTreeWidget;
class QWidget;
class TFrMenuZk;
class TShapeButton;

// The open database's board where a test or Daily training starts (screen 6):
// the start panel's four start buttons and its card-search link, the pick
// screen's test-type tiles, its options frame, the lists of the folders and
// cards of a test, and what a start is waiting for. It owns these controls and
// that state; the work form's handlers decide what a click starts.
class TTestStartScreen : public QObject {
public:
    // The controls are made hidden on `form`.
    explicit TTestStartScreen(QWidget* form);

    // The test-type tiles and the options frame, made once the skin's docking is there.
    void SetUp();
    void Localise();

    // The tiles painted on the panel's width, `type` (1..3) the chosen one;
    // the options frame says what the chosen type tests.
    void PaintTiles(int type);
    // A start was asked for (Daily training or a test).
    void NoteStartPressed() { startPressed_ = 1; }
    int StartButtonPressed() const { return startPressed_; }
    // The study button waits, with the wait cursor, for the test being built.
    void WaitForBuild();
    // Ends the wait; false when nothing was waiting.
    bool StopWaiting();
    bool WaitingForBuild() const { return startWhenBuilt_ != 0; }

    // The controls, for the handlers, the layout engine that places them and
    // tests that drive them as the user would.
    QLabel* StartUprava() const { return manage_; }
    QLabel* StartInternet() const { return internet_; }
    QLabel* StartDT() const { return daily_; }
    QLabel* StartUceni() const { return study_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label5() const { return label5_; }
    QTreeWidget* ListView3() const { return cards_; }   // the cards a test would ask
    QTreeWidget* ListView2() const { return folders_; } // the folders listed for a test
    TShapeButton* Zkousej() const { return start_; }
    TShapeButton* BtnDailyTraining() const { return dailyButton_; }
    TShapeButton* BtnEditDrill() const { return drillOptions_; }
    QFrame* SeznamMenuZkouseni() const { return testMenu_; }
    QFrame* FrMenuZk1() const { return optionsHost_; }
    QFrame* PCVetveKeZK() const { return foldersPanel_; }
    QFrame* panelTypuZkouseni() const { return typesPanel_; }
    // The test-type tiles (0..2) and the options frame.
    QLabel* IZk(int i) const { return tiles_[i]; }
    TFrMenuZk* FrMenuZk() const { return options_; }
    // The card-search link of the start panel.
    QLabel* StahujDatabZWebu() const { return searchLink_; }

private:
    QLabel* const manage_;
    QLabel* const internet_;
    QLabel* const daily_;
    QLabel* const study_;
    QLabel* const label1_;
    QLabel* const label2_;
    QLabel* const label3_;
    QLabel* const label5_;
    QTreeWidget* const cards_;
    QTreeWidget* const folders_;
    TShapeButton* const start_;
    TShapeButton* const dailyButton_;
    TShapeButton* const drillOptions_;
    QFrame* const testMenu_;
    QFrame* const optionsHost_;
    QFrame* const foldersPanel_;
    QFrame* const typesPanel_;
    QLabel* const searchLink_;
    QLabel* tiles_[3] = {nullptr, nullptr, nullptr};
    TFrMenuZk* options_ = nullptr;
    int startPressed_ = 0;
    int startWhenBuilt_ = 0; // the study button was pressed while the test was being built
};
