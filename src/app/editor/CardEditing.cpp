// The work form's card editing: a new card (screen 2) and an edited one (screen 3).
#include "app/editor/CardListModel.h"
#include "app/editor/MainWindowParts.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni_New.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ShapeButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <exception>

namespace {

// StoredLanguage maps any code outside 0..65535, such as -1 for no language, to kLanguageUnset.
// LanguageCode turns kLanguageUnset back into -1, so a side with no language comes back as -1.
std::uint16_t StoredLanguage(int code) { return code < 0 || code > 65535 ? kLanguageUnset : std::uint16_t(code); }
int LanguageCode(std::uint16_t stored) { return stored == kLanguageUnset ? -1 : int(stored); }

// ValidCard is false when there is no database, so it guards every CardTable lookup by index in
// this file.
bool ValidCard(int index) { return DMan && index >= 0 && static_cast<std::size_t>(index) < DMan->CardTable.size(); }

// A memo's text as the card stores it.
QString StoredText(const QTextEdit* memo) { return TDMan::StoredCardText(memo->toPlainText()); }

} // namespace

// Works as an event filter on the card memos. Returning true swallows the key; returning false
// lets the memo handle it. Escape and Tab are both handled here.
bool TFEditor::TabOverload(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape in a card's memo leaves the editor as the navigation bar's back
    // arrow does, asking about a card not yet stored on the way.
    if (key == Qt::Key_Escape && (watched == CardEdit.MCesky() || watched == CardEdit.MAnglicky())
        && QApplication::focusWidget() == watched && IsCardEditing(Screen) && Navigacni_New) {
        Navigacni_New->SipkaZpetUp();
        return true;
    }
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) // Shift+Tab is the Tab key too
        return false;
    // The question memo takes no tab: Tab goes on to the answer, as its help line says.
    if (key == Qt::Key_Tab && watched == CardEdit.MCesky() && QApplication::focusWidget() == CardEdit.MCesky()) {
        CardEdit.MAnglicky()->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Tab or Shift+Tab in the focused answer memo stores the card. Every other combination of key,
    // widget and focus goes on to the widget.
    if (watched != CardEdit.MAnglicky() || QApplication::focusWidget() != CardEdit.MAnglicky())
        return false;
    // On the new-card screen the card is stored, the memos are cleared and focus goes back to the
    // question for the next card.
    if (Screen == TEditorScreen::NewCard)
        VlozitClick();
    const TCardListModel* listed = CardList.ListView1()->Model();
    // EditedRow moves on before the store. KliknutiNaUlozSlovicko writes by EditedCardIndex, not
    // by row, so the current card is the one stored. It also refills the list, so rowCount here is
    // read after the refill. Example: three rows while editing row 2 makes EditedRow 3, which is
    // not below 3, so the list screen comes back.
    if (EditFromTest == 0 && Screen == TEditorScreen::EditCard && listed->rowCount() > 0) {
        ++EditedRow;
        KliknutiNaUlozSlovicko();
        if (EditedRow < listed->rowCount() && ValidCard(listed->CardIndex(EditedRow))) {
            EditedCardIndex = listed->CardIndex(EditedRow);
            NastavVzhled(TEditorScreen::EditCard);
        } else {
            // NastavVzhled may throw a std::exception here; the card was already written, so the
            // throw is not passed on.
            try {
                NastavVzhled(TEditorScreen::CardList);
            } catch (const std::exception&) {
                // The card is stored; the list simply is not shown.
            }
        }
    }
    // Tab in the answer memo is consumed even when nothing is stored, as when the editor was
    // opened from a drill.
    return true;
}

// Writes the editor's texts and languages to the database. It returns false, with nothing written,
// when both memos are empty or there is no database. On success it returns true and leaves the
// existing-card flag cleared.
bool TFEditor::KliknutiNaUlozSlovicko()
{
    TARichEdit* const question = CardEdit.MCesky();
    TARichEdit* const answer = CardEdit.MAnglicky();
    // 1
    if (CardEdit.IsEmpty()) {
        mq::MessageBox(UiTexts::FillQuestionOrAnswer, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
        return false;
    }
    if (!DMan)
        return false;
    // 2 and 4: the editor keeps the texts stored
    CardEdit.FillEmptySides();
    CardEdit.NoteStored(CardEdit.QuestionText(), CardEdit.AnswerText());
    // 3
    const int count = static_cast<int>(DMan->CardTable.size());
    // A card counts as existing only while the editor flag is set and the index is valid.
    // Otherwise the index becomes the table size, which marks the card as new and to be appended.
    if (CardEdit.EditingExistingCard() == 0 || !ValidCard(EditedCardIndex))
        EditedCardIndex = count;
    // 5
    TVocabulary card;
    card.Index = EditedCardIndex;
    card.BranchPath = Session->CurrentBranchPath();
    card.QuestionLanguage = StoredLanguage(Languages.CurrentQuestionLanguage());
    card.AnswerLanguage = StoredLanguage(Languages.CurrentAnswerLanguage());
    const bool daily = CardEdit.DailyPractice();
    // For a new card, the lowest bit of LearningState records the daily-practice switch: 0 when it
    // is on, 1 when it is off.
    if (EditedCardIndex >= count) {
        card.LearningState = daily ? 0 : 1;
        card.StateChanged = 0;
    } else {
        // For an existing card, the drill statistics and sync state are copied, so editing the
        // text keeps its progress.
        const TVocabulary& stored = DMan->CardTable[static_cast<std::size_t>(EditedCardIndex)];
        card.DueDay = stored.DueDay;
        card.KnowledgeLevel = stored.KnowledgeLevel;
        card.TimesTested = stored.TimesTested;
        card.LastTestDay = stored.LastTestDay;
        card.LearningState = stored.LearningState;
        card.SyncState = stored.SyncState;
        card.StateChanged = stored.StateChanged;
        // An existing card stays in its own folder, wherever it was opened from.
        card.BranchPath = stored.BranchPath;
        // Only bit 0 is flipped, and only when it disagrees with the switch; StateChanged is
        // raised just then. Example: state 3 with daily practice on becomes 2.
        const bool odd = (card.LearningState & 1) != 0;
        if (daily && odd) {
            card.LearningState = static_cast<std::uint8_t>(card.LearningState - 1);
            card.StateChanged = 1;
        } else if (!daily && !odd) {
            card.LearningState = static_cast<std::uint8_t>(card.LearningState + 1);
            card.StateChanged = 1;
        }
    }
    // 6
    card.Question = StoredText(question);
    card.Answer = StoredText(answer);
    // 7
    if (card.Index >= count) {
        // AddWord returns the new card's index, and the editor is emptied for the next card. An
        // updated card keeps its texts shown.
        EditedCardIndex = DMan->AddWord(card);
        CardEdit.Clear();
    } else {
        DMan->UpdateWord(card);
    }
    // 8
    NaplnBunky(Session->CurrentBranchPath());
    // Clearing the flag makes the next store a new card unless a caller or CardScreens sets it
    // again.
    CardEdit.SetEditingExistingCard(false);
    return true;
}

void TFEditor::VlozitClick()
{
    // Focus returns to the question even when the store was refused.
    KliknutiNaUlozSlovicko();
    CardEdit.MCesky()->setFocus();
}

void TFEditor::VlozitKopClick()
{
    // The texts are read before the store because storing a new card clears the editor. PutBack
    // then restores them as the start of the next card.
    const QString question = CardEdit.QuestionText();
    const QString answer = CardEdit.AnswerText();
    if (KliknutiNaUlozSlovicko())
        CardEdit.PutBack(question, answer);
}

void TFEditor::VlozitRevClick()
{
    // Same as VlozitKopClick, but the next card starts with question and answer swapped.
    const QString question = CardEdit.QuestionText();
    const QString answer = CardEdit.AnswerText();
    if (KliknutiNaUlozSlovicko())
        CardEdit.PutBack(answer, question);
}

void TFEditor::UlozeniSlClick()
{
    // Setting the flag first makes the store update the card at EditedCardIndex, when that index
    // is valid.
    CardEdit.SetEditingExistingCard(true);
    if (!KliknutiNaUlozSlovicko())
        return;
    if (EditFromTest == 0) {
        NastavVzhled(TEditorScreen::CardList);
        return;
    }
    // From a drill, the card at the front of the queue takes the stored texts and languages, so
    // the drill shows the edit.
    if (Zkouseni && ValidCard(EditedCardIndex)) {
        const TVocabulary& card = DMan->CardTable[static_cast<std::size_t>(EditedCardIndex)];
        Zkouseni->SetFrontTexts(card.Question, card.Answer);
        Zkouseni->SetFrontLanguages(card.QuestionLanguage, card.AnswerLanguage);
    }
    RebuildTestLayout();
    // A typed-answer drill edited before its answer asks the question again;
    // after the answer its screen is laid out as it was.
    const TTestStep written = EditFromSubMode <= TTestStep::Question ? TTestStep::Question : TTestStep::Refresh;
    // EditFromTest 1 goes back to the self-graded drill at its answer step; any other value goes
    // back to the written drill.
    NastavVzhled(EditFromTest == 1 ? TEditorScreen::SelfGradedDrill : TEditorScreen::WrittenDrill,
                 EditFromTest == 1 ? TTestStep::Answer : written);
}

void TFEditor::BstornoClick()
{
    // An empty editor leaves without storing. A refused store keeps the editor open with focus on
    // the question. A successful store from a drill stays on the current screen.
    if (CardEdit.IsEmpty()) {
        NastavVzhled(TEditorScreen::CardList);
    } else if (KliknutiNaUlozSlovicko()) {
        if (EditFromTest == 0)
            NastavVzhled(TEditorScreen::CardList);
    } else {
        CardEdit.MCesky()->setFocus();
    }
    // This check runs after every branch above, whether or not a card was stored.
    if (CardEdit.CardSavedInEditor() == 1 && Reklama && Reklama->PictureBoard1 == 0)
        ShowPictureBoard(UiTexts::NewFlashcardsCongratulation,
                         mq::ResolvePath(QStringLiteral("images/pozadi/") + UiTexts::NewFlashcardsPicture));
}

bool TFEditor::ConfirmCardDelete()
{
    // The question is asked only when ConfirmDelete is 1; with any other setting, deleting needs
    // no answer.
    return EditorSettings.ConfirmDelete != 1
        || mq::MessageBox(UiTexts::DeleteThisFlashcardQuestion, UiTexts::CaptionInfo, mq::Buttons::YesNo,
                          mq::Icon::Question)
        == mq::IdYes;
}

void TFEditor::DeleteAskedCard(quint8 testMethod)
{
    // The card leaves the database and the queue together, so the queue still
    // points at the cards it holds and the drill goes on with the next one.
    if (Zkouseni)
        Zkouseni->DeleteFront();
    RebuildTestLayout();
    // testMethod 1 returns to the self-graded drill and any other value to the written one. Either
    // way it starts at the question step of the new front card.
    NastavVzhled(testMethod == 1 ? TEditorScreen::SelfGradedDrill : TEditorScreen::WrittenDrill, TTestStep::Question);
}

void TFEditor::BSmazClick()
{
    if (!ConfirmCardDelete())
        return;
    if (EditFromTest != 0) {
        DeleteAskedCard(EditFromTest);
        return;
    }
    // Outside a drill the card is deleted by index. The index is then reset to -1, so nothing
    // later uses a stale one.
    if (ValidCard(EditedCardIndex))
        DMan->DeleteWord(EditedCardIndex);
    EditedCardIndex = -1;
    CardEdit.SetEditingExistingCard(false);
    NastavVzhled(TEditorScreen::CardList);
}

void TFEditor::PouzitVDTClick() { CardEdit.ToggleDailyPractice(); }

void TFEditor::CardScreens(TEditorScreen screen)
{
    // The list and sync-review screens share one layout and differ only in the skin layout and the
    // focus given to SyncReview.
    const bool listScreen = screen == TEditorScreen::CardList || screen == TEditorScreen::SyncReview;
    if (listScreen) {
        StatusBar1->hide();
        CardEdit.SetShown(false);
        CardList.SetShown(true);
        if (SkinInUse())
            PaintEngine->LayoutCardList(screen == TEditorScreen::SyncReview);
        else
            CardList.ListView1()->setGeometry(rect().adjusted(0, 0, 0, -StatusBar1->sizeHint().height()));
        NastaveniSloupcuListView();
        NaplnBunky(Session->CurrentBranchPath());
        if (screen == TEditorScreen::SyncReview)
            SyncReview.Focus();
        return;
    }
    CardList.SetShown(false);
    // The layout kind is 1 for a new card, 3 for a card opened from a drill, and 2 for one opened
    // from the list.
    const int kind = screen == TEditorScreen::NewCard ? 1 : EditFromTest != 0 ? 3 : 2;
    if (SkinInUse())
        PaintEngine->LayoutCardEdit(kind, 0);
    CardEdit.SetShown(true);
    if (!SkinInUse()) {
        // Without a skin, the two memos split the height above the status bar, each 2 pixels
        // short. Example: height 600 with a 20-pixel bar gives h 290, a question 288 high at 0 and
        // an answer at 290.
        const int h = (height() - StatusBar1->sizeHint().height()) / 2;
        CardEdit.MCesky()->setGeometry(0, 0, width(), h - 2);
        CardEdit.MAnglicky()->setGeometry(0, h, width(), h - 2);
    }
    if (screen == TEditorScreen::NewCard) {
        CardEdit.ShowNewCard(EditorSettings.ZAutomatickyDT != 0);
        // An index equal to the table size marks the card as new for KliknutiNaUlozSlovicko.
        EditedCardIndex = DMan ? static_cast<int>(DMan->CardTable.size()) : 0;
        // Without a choice of the user's, a card asks in the language learnt
        // (language 2) and answers in the one known (language 1), as an open sets it.
        const int language1 = DMan ? LanguageCode(DMan->Header.Language1) : -1;
        const int language2 = DMan ? LanguageCode(DMan->Header.Language2) : -1;
        const int question = Languages.NewCardQuestionLanguage();
        const int answer = Languages.NewCardAnswerLanguage();
        // A negative user choice, meaning none was made, falls back to the database language.
        Languages.SetCurrentLanguages(std::int16_t(question >= 0 ? question : language2),
                                      std::int16_t(answer >= 0 ? answer : language1));
    } else {
        CardEdit.SetEditingExistingCard(true);
        // From a drill the card is the one being asked.
        if (EditFromTest != 0 && Zkouseni && ValidCard(Zkouseni->FrontIndex()))
            EditedCardIndex = Zkouseni->FrontIndex();
        // With no valid index, the editor and the current languages are left as they were.
        if (ValidCard(EditedCardIndex)) {
            const TVocabulary& card = DMan->CardTable[static_cast<std::size_t>(EditedCardIndex)];
            CardEdit.ShowCard(card);
            Languages.SetCurrentLanguages(std::int16_t(LanguageCode(card.QuestionLanguage)),
                                          std::int16_t(LanguageCode(card.AnswerLanguage)));
        }
    }
    if (BoxVocabulary)
        NaplnJazykyPrimo(true, Languages.CurrentQuestionLanguage(), Languages.CurrentAnswerLanguage());
    CardEdit.ShowDailySwitch();
    CardEdit.MCesky()->setFocus();
}

void TFEditor::ConnectCardEdit()
{
    const TCardEditScreen& e = CardEdit;
    connect(e.Vlozit(), &TSmoothButton::clicked, this, [this] { VlozitClick(); });
    connect(e.VlozitKop(), &QPushButton::clicked, this, [this] { VlozitKopClick(); });
    connect(e.VlozitRev(), &QPushButton::clicked, this, [this] { VlozitRevClick(); });
    connect(e.UlozeniSl(), &TSmoothButton::clicked, this, [this] { UlozeniSlClick(); });
    connect(e.Bstorno(), &TSmoothButton::clicked, this, [this] { BstornoClick(); });
    connect(e.BSmaz(), &TSmoothButton::clicked, this, [this] { BSmazClick(); });
    connect(e.PouzitVDT(), &QPushButton::clicked, this, [this] { PouzitVDTClick(); });
    // SetUp runs after the buttons are connected.
    CardEdit.SetUp();
}

bool TFEditor::LeaveUnsavedCard()
{
    // It returns true when leaving may go on. Screens other than card editing never ask.
    if (!IsCardEditing(Screen))
        return true;
    bool unchanged = CardEdit.IsEmpty();
    const int index = EditedCardIndex;
    // On the edit screen, a card whose texts still match the stored card counts as unchanged. On
    // the new-card screen, any text counts as unsaved.
    if (!unchanged && Screen == TEditorScreen::EditCard && index >= 0
        && static_cast<std::size_t>(index) < DMan->CardTable.size())
        unchanged = CardEdit.Matches(DMan->CardTable[static_cast<std::size_t>(index)]);
    if (unchanged
        || mq::MessageBox(UiTexts::CardNotSavedLeaveQuestion, UiTexts::CaptionInfo, mq::Buttons::YesNo,
                          mq::Icon::Question)
            == mq::IdYes) {
        NastavVzhled(TEditorScreen::CardList);
        return true;
    }
    // When the user stays, the tree's selection goes back to its remembered node and the caller is
    // told to stay.
    Fstrom->SelectRememberedNode();
    return false;
}
