// The work form's card list (screen 1): the cards of the folder selected in the
// tree, the folder's statistics, and the commands on the selected cards.
#include "app/dialogs/UMessageForms.h"
#include "app/editor/CardListModel.h"
#include "app/editor/MainWindowParts.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/Messages.h"
#include "store/UDman.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"

#include <QAction>
#include <QApplication>
#include <QStatusBar>

namespace {

// Shows the text in an information box with an OK button only, for commands that find nothing to
// work on.
void Info(const QString& text) { mq::MessageBox(text, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information); }

// True only when the box returns Yes, so any other answer counts as No.
bool Confirm(const QString& question)
{
    return mq::MessageBox(question, UiTexts::CaptionInfo, mq::Buttons::YesNo, mq::Icon::Question) == mq::IdYes;
}

// The selection of the list as DeleteSelectedWords reads it.
class TListItems : public TCardListItems {
public:
    // Each item is a row of the list model; its caption is the card's table index in decimal, or
    // -1 for a row the model does not hold.
    explicit TListItems(const TCardListView& view) : view_(view) {}
    int ItemCount() const override { return view_.Model()->rowCount(); }
    QString Caption(int item) const override { return QString::number(view_.Model()->CardIndex(item)); }
    bool Selected(int item) const override { return view_.RowSelected(item); }

private:
    // The view must outlive the adapter; in KliknutiNaSmaz the adapter is a temporary that lives
    // only while DeleteSelectedWords runs.
    const TCardListView& view_;
};

} // namespace

// --- filling ------------------------------------------------------------------

void TFEditor::NaplnBunky(const TBranchPath& path)
{
    // 1-3. The folder's cards, the one being edited selected.
    CardList.Fill(path);
    // The fill resets the model and with it the selection, so the edited card is selected again
    // only after the fill.
    CardList.SelectCard(EditedCardIndex);
    // 4. The status bar's figures follow the list.
    Session->NoteCardsChanged();
    CardList.PlaceEmptyBranchHint();
    // 5. The folder's name heads the list.
    if (PaintEngine && Fstrom) {
        // A path with no node in the tree gives a negative node, and the caption is then left as
        // it was.
        const int node = Fstrom->Tree.NodeOfPath(path);
        if (node >= 0)
            PaintEngine->SetBoardCaption(Fstrom->Tree.Node(node).Name);
    }
    // 6. The row restored on the list's screen takes the work form's focus.
    if (CardList.RestoreRow(Screen == TEditorScreen::CardList))
        setFocus();
}

// Results go out through the references. Without a database they are those of an empty folder: all
// four are zero.
void TFEditor::VyhodnoceniVetve(std::int32_t knowledgeLimit, int& belowLimit, int& newCards, int& inDailyPractice,
                                int& averageKnowledge)
{
    const CardList::TBranchStatistics s =
        DMan ? CardList::Evaluate(*DMan, Session->CurrentBranchPath(), knowledgeLimit) : CardList::TBranchStatistics{};
    belowLimit = s.BelowLimit;
    newCards = s.NewCards;
    inDailyPractice = s.InDailyPractice;
    averageKnowledge = s.AverageKnowledge;
}

void TFEditor::NastaveniSloupcuListView() { CardList.SetColumns(); }

// --- selection ----------------------------------------------------------------

void TFEditor::MoveSelectedCardsTo(const TBranchPath& path)
{
    // These are table indices, not rows. An empty selection does nothing and shows no message,
    // unlike the delete and edit commands.
    const std::vector<int> cards = CardList.SelectedCardIndices();
    if (cards.empty())
        return;
    DMan->MoveCardsTo(cards, path);
    CardList.EndDrag();
    // The list is filled again because the moved cards may no longer belong to the folder shown.
    NaplnBunky(Session->CurrentBranchPath());
}

// Called by the view with its current row if that row is selected, otherwise with the first newly
// selected row. EditedRow follows the selection only on the list's screen, while EditedCardIndex
// follows it on every screen.
void TFEditor::ListView1SelectItem(int row)
{
    // While cards are being deleted, selection changes point at rows whose cards are going away,
    // so they are ignored.
    if (CardList.DeletingCards() || !DMan || DMan->CardTable.empty())
        return;
    const int index = CardList.CardIndex(row);
    if (index < 0)
        return;
    if (Screen == TEditorScreen::CardList)
        EditedRow = row;
    EditedCardIndex = index;
    const TVocabulary& card = DMan->CardTable[static_cast<std::size_t>(index)];
    CardList.KeepSelectedTexts(card.Question, card.Answer);
}

// --- commands on the selected cards ---------------------------------------------

void TFEditor::KliknutiNaEditujSlovicko()
{
    const int row = CardList.ChosenRow();
    // No database, an empty table, no chosen row or a row with no card all give the same message.
    if (!DMan || DMan->CardTable.empty() || row < 0 || CardList.CardIndex(row) < 0) {
        Info(UiTexts::NoFlashcardSelected);
        return;
    }
    EditedCardIndex = CardList.CardIndex(row);
    EditedRow = row;
    // The order matters: the card is flagged as existing, the row to come back to is set, and only
    // then does the screen change.
    CardEdit.SetEditingExistingCard(true);
    CardList.SetRowToRestore(row);
    NastavVzhled(TEditorScreen::EditCard);
}

// Deletes the selected cards, then fills the list again with the row to restore placed near the
// deleted cards.
void TFEditor::KliknutiNaSmaz()
{
    const std::vector<int> rows = CardList.SelectedRows();
    if (rows.empty() || !DMan) {
        Info(UiTexts::NoFlashcardSelected);
        return;
    }
    // The question is asked only when ConfirmDelete is 1; any other value deletes without asking.
    if (EditorSettings.ConfirmDelete == 1 && !Confirm(UiTexts::DeleteSelectedFlashcardsQuestion))
        return;
    const int selected = CardList.ChosenRow();
    // Worked example: 10 cards listed, rows {2,3,7} selected, chosen row 7. Two deleted rows lie
    // above it, so 7-2=5, and remaining is 7, so min(5,6)=5. Row 5 then holds the card that
    // followed the old row 7. With only the last row 9 deleted, min(9,8)=8 gives the new last row.
    // With all rows deleted, remaining is 0 and both bounds give -1.
    const int remaining = CardList.ListedCardCount() - static_cast<int>(rows.size());
    // The row of the deleted card, or the one before when nothing follows it.
    CardList.SetRowToRestore(std::max(
        std::min(selected
                     - static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](int r) { return r < selected; })),
                 remaining - 1),
        remaining > 0 ? 0 : -1));
    TCardListView* const list = CardList.ListView1();
    // The flag makes ListView1SelectItem ignore the selection changes that the deletion and the
    // refill cause. If the deletion throws, the flag is cleared and no row is restored before the
    // exception goes on.
    CardList.SetDeletingCards(true);
    try {
        DMan->DeleteSelectedWords(TListItems(*list), CardList.ListedCardCount());
    } catch (...) {
        CardList.SetDeletingCards(false);
        CardList.SetRowToRestore(-1);
        throw;
    }
    list->clearSelection();
    // The edited card may be among those deleted, so no card is kept as edited.
    EditedCardIndex = -1;
    NaplnBunky(Session->CurrentBranchPath());
    // The flag is cleared only after the refill, whose selection changes must still be ignored.
    CardList.SetDeletingCards(false);
}

// Applies the change to the card of each selected row and marks its texts as changed. Rows with no
// card are skipped, and nothing happens without a selection or a database.
void TFEditor::ChangeSelectedCards(const std::function<void(TVocabulary&)>& change)
{
    const std::vector<int> rows = CardList.SelectedRows();
    if (rows.empty() || !DMan)
        return;
    // The top row is read before the refill, so that the same row can be brought back to the top
    // afterwards.
    const int top = CardList.TopRow();
    for (int row : rows) {
        const int index = CardList.CardIndex(row);
        if (index < 0)
            continue;
        TVocabulary& card = DMan->CardTable[static_cast<std::size_t>(index)];
        change(card);
        // Set on every visited card, whether or not the change altered anything.
        card.TextsChanged = 1;
    }
    // The list is filled again with the same cards selected and in view.
    NaplnBunky(Session->CurrentBranchPath());
    CardList.Reselect(rows, top);
}

void TFEditor::OtocVybrane()
{
    // The languages are swapped with the texts, so each text keeps its language.
    ChangeSelectedCards([](TVocabulary& card) {
        std::swap(card.Question, card.Answer);
        std::swap(card.QuestionLanguage, card.AnswerLanguage);
    });
}

void TFEditor::SetSelectedLanguages(bool answerSide, std::uint16_t language)
{
    // Only one side's language is set; the other side stays as it was.
    ChangeSelectedCards(
        [&](TVocabulary& card) { (answerSide ? card.AnswerLanguage : card.QuestionLanguage) = language; });
}

void TFEditor::KopirujVybraneDoStejneSlozky()
{
    const std::vector<int> cards = CardList.SelectedCardIndices();
    if (cards.empty())
        return;
    // The copies are selected from this count onwards, the rows after the former last one.
    const int oldCount = CardList.ListedCardCount();
    for (int index : cards) {
        TVocabulary copy = DMan->CardTable[static_cast<std::size_t>(index)];
        // The copy becomes new (state 0 or 1, as Evaluate counts new cards) and keeps the parity
        // of the original: 2 becomes 0 and 3 becomes 1.
        copy.LearningState = copy.LearningState % 2;
        DMan->AddWord(copy);
    }
    EditedCardIndex = -1;
    NaplnBunky(Session->CurrentBranchPath());
    CardList.SelectFrom(oldCount);
}

// --- small handlers -------------------------------------------------------------

void TFEditor::SeznamInfoClick()
{
    // A negative level means no folder is chosen, and a new card needs a folder to go into.
    if (TDMan::PathLevel(Session->CurrentBranchPath()) < 0) {
        Info(UiTexts::ChooseFolderForCreatedFlashcard);
        return;
    }
    NastavVzhled(TEditorScreen::NewCard);
}

void TFEditor::SeznamEditujClick() { KliknutiNaEditujSlovicko(); }

void TFEditor::SeznamSmazClick()
{
    // The list takes the focus before deleting, as when Delete is pressed inside it.
    CardList.ListView1()->setFocus();
    KliknutiNaSmaz();
}

void TFEditor::SeznamImportClick()
{
    // Importing a word list also needs a chosen folder.
    if (TDMan::PathLevel(Session->CurrentBranchPath()) < 0) {
        Info(UiTexts::NoFolderSelected);
        return;
    }
    StartWordListImport(Session->CurrentBranchPath());
}

void TFEditor::MenuPridejSlovicko()
{
    // A card that could not be stored stays on screen rather than being
    // replaced by a blank one.
    if ((Screen == TEditorScreen::NewCard || Screen == TEditorScreen::EditCard) && !CardEdit.IsEmpty()
        && !KliknutiNaUlozSlovicko())
        return;
    // A blank card on the edit screens is left without saving, and the folder check in
    // SeznamInfoClick still applies.
    SeznamInfoClick();
}

void TFEditor::ZobrazSeznamClick()
{
    // Read before MayLeaveDrill, so it reflects the drill screen the user was on.
    const bool testRunning = (TestMethod == 1 || TestMethod == 2)
        && (Screen == TEditorScreen::SelfGradedDrill || Screen == TEditorScreen::WrittenDrill);
    if (!MayLeaveDrill())
        return;
    if ((Screen == TEditorScreen::NewCard || Screen == TEditorScreen::EditCard) && FNavigacni->CardUnsaved()
        && mq::MessageBox(UiTexts::QuitEditingQuestion, UiTexts::CaptionInfo, mq::Buttons::YesNo) != mq::IdYes) {
        // When the user answers No, the navigation's editing item is selected again and the editor
        // stays.
        FNavigacni->NavigIcoSpravaSel(TFNavigacni::kEditace);
        return;
    }
    // The database list is shown only when no database is chosen and no test is running; otherwise
    // the card list is shown.
    NastavVzhled(Session->DatabaseChosenFlag() == 0 && !testRunning ? TEditorScreen::DatabaseList
                                                                    : TEditorScreen::CardList);
}

// The hint waits in a window of its own with the main window disabled,
// until its OK.
void TFEditor::Oznaitvce1Click() { ShowNotice(UiTexts::CaptionInfo, UiTexts::SelectMoreHelp); }

void TFEditor::ConnectCardList()
{
    // The list's own part first: its model, pop-up menu and drag flag.
    CardList.SetUp();
    TCardListView* const list = CardList.ListView1();
    // Enter and double-click both open the card for editing. The Delete key deletes directly,
    // while the list's delete button and menu item go through SeznamSmazClick, which moves the
    // focus first.
    list->OnSelect = [this](int row) { ListView1SelectItem(row); };
    list->OnActivate = [this] { KliknutiNaEditujSlovicko(); };
    list->OnDeleteKey = [this] { KliknutiNaSmaz(); };
    const TCardListScreen& s = CardList;
    connect(s.SeznamEdituj(), &TSmoothButton::clicked, this, [this] { SeznamEditujClick(); });
    connect(s.SeznamSmaz(), &TSmoothButton::clicked, this, [this] { SeznamSmazClick(); });
    connect(s.SeznamInfo(), &TSmoothButton::clicked, this, [this] { SeznamInfoClick(); });
    connect(s.SeznamImport(), &TSmoothButton::clicked, this, [this] { SeznamImportClick(); });
    connect(s.MenEditovat(), &QAction::triggered, this, [this] { KliknutiNaEditujSlovicko(); });
    connect(s.PUSmaz(), &QAction::triggered, this, [this] { SeznamSmazClick(); });
    connect(s.PUPridejNove(), &QAction::triggered, this, [this] { SeznamInfoClick(); });
    connect(s.Oznaitvce1(), &QAction::triggered, this, [this] { Oznaitvce1Click(); });
    connect(s.Prohoditotzkaodpov1(), &QAction::triggered, this, [this] { OtocVybrane(); });
    connect(s.Vytvorkopii(), &QAction::triggered, this, [this] { KopirujVybraneDoStejneSlozky(); });
    // The main window's card items are joined only when that window exists.
    if (MainWindowParts.Window) {
        connect(MainWindowParts.Editujslovicko1, &QAction::triggered, this, [this] { Editujslovicko1Click(); });
        connect(MainWindowParts.Smazslovicko1, &QAction::triggered, this, [this] { Smazslovicko1Click(); });
        connect(MainWindowParts.PridejSlovicko1, &QAction::triggered, this, [this] { MenuPridejSlovicko(); });
    }
}
