#pragma once

#include <QObject>
#include <QString>

#include <array>

class QAction;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;
class QWidget;
class TARichEdit;
class TShapeButton;
class TSmoothButton;
struct TVocabulary;

// The card editor, a new card (screen 2) and an edited one (screen 3): the
// question and answer memos with their pop-up menu, the card's figures, the
// create, done, ok and delete buttons, the Daily-practice switch, and what the
// editor keeps while it is open (whether it stores over an existing card,
// whether a card was stored since it opened, the texts stored last, the
// switch's state). It owns these controls and that state, and carries out the
// memo menu's commands; the work form's handlers decide what a click stores,
// asks or switches to, and ask it to show the card.
class TCardEditScreen : public QObject {
public:
    // The controls are made hidden on `form`.
    explicit TCardEditScreen(QWidget* form);

    // The memos take plain text within the card file's limit and offer their
    // pop-up menu; the switch shows its state under the pointer.
    void SetUp();
    void Localise();
    // As the form starts: empty memos, dated today, no figures.
    void Reset();
    // The memos and the switch go with the editor. An editor opened afresh
    // (from a screen that is not the editor's) has stored no card yet.
    void SetShown(bool shown);

    // The card on screen, as typed.
    QString QuestionText() const;
    QString AnswerText() const;
    bool IsEmpty() const;
    void Clear();
    // A side left empty is stored as a single space, as the card table keeps it.
    void FillEmptySides();
    // A new card: nothing typed and the switch as the settings have it; the
    // card is stored as a new one.
    void ShowNewCard(bool dailyPractice);
    // A stored card: its texts (a lone space is an empty side) and whether it
    // is in the Daily practice.
    void ShowCard(const TVocabulary& card);
    // The texts again after "Create + copy" or "Create + switch", selected,
    // with the question in focus.
    void PutBack(const QString& question, const QString& answer);
    // The typed texts and the switch are what `card` holds, the texts compared
    // in the form the card table keeps.
    bool Matches(const TVocabulary& card) const;

    // The Daily-practice switch of the card being typed (the editor state's byte 0).
    bool DailyPractice() const { return state_[0] != 0; }
    // The switch shows its state, not hot.
    void ShowDailySwitch();
    // The user's click on the switch: the other state, shown hot while still
    // under the pointer, with its help line.
    void ToggleDailyPractice();
    const std::array<quint8, 8>& EditorState() const { return state_; }

    // Whether the next store goes over the card being edited (1) or adds a new one (0).
    quint8 EditingExistingCard() const { return editingExisting_; }
    void SetEditingExistingCard(bool existing) { editingExisting_ = existing ? 1 : 0; }
    // 1 once a card was stored since the editor opened.
    quint8 CardSavedInEditor() const { return cardSaved_; }
    // A card is being stored with these texts.
    void NoteStored(const QString& question, const QString& answer);
    const QString& LastQuestionText() const { return lastQuestion_; }
    const QString& LastAnswerText() const { return lastAnswer_; }

    // The memo menu's commands on the memo in focus: copy its selection,
    // paste over it; select all selects the question.
    void CopySelection() const;
    void PasteClipboard() const;
    void SelectAll() const;

    // The controls, for the handlers, the layout engine that places them and
    // tests that drive them as the user would.
    TARichEdit* MCesky() const { return question_; }    // question
    TARichEdit* MAnglicky() const { return answer_; }   // answer
    QLabel* LCesky() const { return questionCaption_; } // the memos' captions
    QLabel* LAnglicky() const { return answerCaption_; }
    QTextEdit* Vrstva() const { return layer_; }
    QDateTimeEdit* DateTimePicker1() const { return date_; }
    QLineEdit* PocetOpak() const { return timesTested_; }
    QLineEdit* Znalost() const { return knowledge_; }
    TSmoothButton* Vlozit() const { return createNext_; }     // "Create next"
    TShapeButton* VlozitKop() const { return createCopy_; }   // "Create + copy"
    TShapeButton* VlozitRev() const { return createSwitch_; } // "Create + switch"
    TSmoothButton* Bstorno() const { return done_; }          // "Done"
    TSmoothButton* UlozeniSl() const { return ok_; }          // "Ok"
    TSmoothButton* BSmaz() const { return delete_; }          // "Delete"
    TShapeButton* PouzitVDT() const { return dailySwitch_; }
    QMenu* MemoMenu() const { return memoMenu_; }
    QAction* Koprovat1() const { return copy_; }
    QAction* Vloit1() const { return paste_; }
    QAction* Oznaitve1() const { return selectAll_; }

private:
    TARichEdit* const question_;
    TARichEdit* const answer_;
    QLabel* const questionCaption_;
    QLabel* const answerCaption_;
    QTextEdit* const layer_;
    QDateTimeEdit* const date_;
    QLineEdit* const timesTested_;
    QLineEdit* const knowledge_;
    TSmoothButton* const createNext_;
    TShapeButton* const createCopy_;
    TShapeButton* const createSwitch_;
    TSmoothButton* const done_;
    TSmoothButton* const ok_;
    TSmoothButton* const delete_;
    TShapeButton* const dailySwitch_;
    QMenu* const memoMenu_;
    QAction* const copy_;
    QAction* const paste_;
    QAction* const selectAll_;
    std::array<quint8, 8> state_{}; // byte 0: the Daily-practice switch
    quint8 editingExisting_ = 0;
    quint8 cardSaved_ = 0;
    quint8 open_ = 0; // the editor was shown last
    QString lastQuestion_;
    QString lastAnswer_;
};
