#pragma once

#include "app/session/EditorScreen.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <initializer_list>

class QLabel;
class QStatusBar;
class QTextEdit;
class QWidget;
class TARichEdit;
class TShapeButton;
class TSmoothButton;
struct TFrontSummary;

// The drill, self-graded (screen 4) and written (screen 5): the question and
// answer boxes, the bar of its buttons with the grades, the end and back
// buttons, the card's figures on the status line, the answer buttons' captions
// and what the grades of a run have been. It owns these controls and that
// state; the work form's handlers decide the steps and ask it to show them.
class TDrillScreen : public QObject {
public:
    // The controls are made hidden on `form`.
    explicit TDrillScreen(QWidget* form);

    // The bar of the drill's buttons on the form and the figures' panels on
    // the status line `bar`; the boxes read-only.
    void SetUp(QStatusBar* bar);
    void Localise();

    // The bar with only `shown` and the end button; with the skin it keeps
    // what the learning bar does not hold, in the form's lower right corner.
    void ShowBar(std::initializer_list<QWidget*> shown, bool skin);
    // The boxes and the bar gone, as on a screen other than the drill's or
    // while a poll stands in their place; the method switch too unless
    // `keepMethodSwitch`.
    void Hide(bool keepMethodSwitch = false);

    // The card's figures on the status line: an empty panel gives its room to
    // the others, and all of them fit the line's width.
    void SetStatusPanel(int panel, const QString& text);
    void FitStatusPanels();
    // The figures of the card in front: its knowledge, next drill, times
    // tested and the cards left, as the screen and step show them.
    void ShowFigures(TEditorScreen screen, TTestStep step, const TFrontSummary& summary);
    QLabel* StatusPanel(int panel) const { return panels_[panel]; }
    QVector<QLabel*> StatusPanels() const { return {panels_[0], panels_[1], panels_[2], panels_[3]}; }

    // The grades of a run: a run begins with none, a grade button pressed
    // (1 known .. 3 not known) is the grade a continue applies.
    void BeginRun() { gradedCount_ = 0; }
    void Pressed(int grade);
    void Applied() { ++gradedCount_; }
    int CurrentGrade() const { return currentGrade_; }
    int LastGradeButton() const { return lastGradeButton_; }
    int GradedCount() const { return gradedCount_; }

    // The answer buttons' captions, kept for the test screens.
    const QString& CheckAnswerCaption() const { return checkCaption_; }
    const QString& ShowAnswerCaption() const { return showCaption_; }

    // The controls, for the layout engine that places them, the handlers that
    // show them and tests that drive them as the user would.
    QTextEdit* MZKC() const { return question_; }
    QTextEdit* MZKA() const { return answer_; }
    QTextEdit* MPisZKC() const { return writtenQuestion_; }
    TARichEdit* MPisZKA() const { return writtenAnswer_; }
    QLabel* LCeskyPis() const { return questionCaption_; }
    QLabel* LAnglickyPis() const { return answerCaption_; }
    QLabel* LOprava() const { return correction_; }
    TSmoothButton* BZnalost1() const { return grade1_; }
    TSmoothButton* BZnalost2() const { return grade2_; }
    TSmoothButton* BZnalost3() const { return grade3_; }
    TSmoothButton* BtnZobrazOdpoved() const { return showAnswer_; }
    TSmoothButton* BtnPotvrdOdpoved() const { return checkAnswer_; }
    TSmoothButton* PrepniTypZkouseni() const { return toWritten_; }
    TSmoothButton* VypniPisemneZkouseni() const { return toSelfGraded_; }
    TShapeButton* ButPokracovat() const { return goOn_; }
    TShapeButton* NejhorsiZnamka() const { return worstGrade_; }
    TShapeButton* UkonciZk() const { return end_; }
    TShapeButton* Zpet() const { return back_; }
    TShapeButton* Pokracuj() const { return continue_; }
    TShapeButton* separe() const { return separator_; }
    QLabel* PrepinaciTlacImag() const { return methodSwitch_; }
    // The bar of the drill's buttons, placed by the layout engine.
    QWidget* DrillBar() const { return bar_; }

private:
    QWidget* const form_;
    QTextEdit* const question_;
    QTextEdit* const answer_;
    QTextEdit* const writtenQuestion_;
    TARichEdit* const writtenAnswer_;
    QLabel* const questionCaption_;
    QLabel* const answerCaption_;
    QLabel* const correction_;
    TSmoothButton* const grade1_;
    TSmoothButton* const grade2_;
    TSmoothButton* const grade3_;
    TSmoothButton* const showAnswer_;
    TSmoothButton* const checkAnswer_;
    TSmoothButton* const toWritten_;
    TSmoothButton* const toSelfGraded_;
    TShapeButton* const goOn_;
    TShapeButton* const worstGrade_;
    TShapeButton* const end_;
    TShapeButton* const back_;
    TShapeButton* const continue_;
    TShapeButton* const separator_;
    QLabel* const methodSwitch_;
    QWidget* bar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panels_[4] = {nullptr, nullptr, nullptr, nullptr};
    QString checkCaption_;
    QString showCaption_;
    int currentGrade_ = 0;         // the grade of the last grade button
    int lastGradeButton_ = 0;      // 1..3, 0 none yet
    std::int32_t gradedCount_ = 0; // grades applied since the run began
};
