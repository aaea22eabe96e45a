#pragma once

#include <QObject>

class QLabel;
class QWidget;
struct TPaintControls;

// The open database's board as the layout engine shows it: the captions of
// its three slides (Daily training, study, managing the database), the count
// lines under them and the study panel, where the pick tree stands on the
// left and the test types on the right. It owns these controls; the layout
// engine places them and writes their texts.
class TStudySlide : public QObject {
public:
    // The controls are made hidden on `form`.
    explicit TStudySlide(QWidget* form);

    // Hands the controls to the layout engine that places them.
    void HandTo(TPaintControls& parts) const;

    // The controls, for tests that look at what the user sees.
    QLabel* LZ_DenniProcviceni() const { return dailyCaption_; }
    QLabel* LZ_Uceni() const { return studyCaption_; }
    QLabel* LZ_SpravaDatabaze() const { return manageCaption_; }
    QLabel* LabelVybranychSlovicek() const { return selectedCaption_; }
    QLabel* ZbyvaSlovicek() const { return remaining_; }
    QLabel* DueCountLabel() const { return dueCount_; }
    QWidget* ZalozkaUceni_hlavniKomponenty() const { return studyPanel_; }
    QWidget* StudyPanel1() const { return pickPanel_; }
    QWidget* StudyPanel2() const { return typesPanel_; }

private:
    QLabel* const dailyCaption_;
    QLabel* const studyCaption_;
    QLabel* const manageCaption_;
    QLabel* const selectedCaption_;
    QLabel* const remaining_;   // the cards still to come in the drill
    QLabel* const dueCount_;    // "<n> flashcards planned in Daily training ..."
    QWidget* const studyPanel_; // holds the two below side by side
    QWidget* const pickPanel_;  // the pick tree
    QWidget* const typesPanel_; // the test types and options
};
