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
#include "widgets/HelpBar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>

namespace {

void Info(const QString& text) { mq::MessageBox(text, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information); }

bool Confirm(const QString& question)
{
    return mq::MessageBox(question, UiTexts::CaptionInfo, mq::Buttons::YesNo, mq::Icon::Question) == mq::IdYes;
}

// The selection of the list as DeleteSelectedWords reads it.
class TListItems : public TCardListItems {
public:
    explicit TListItems(const TCardListView& view) : view_(view) {}
    int ItemCount() const override { return view_.Model()->rowCount(); }
    QString Caption(int item) const override { return QString::number(view_.Model()->CardIndex(item)); }
    bool Selected(int item) const override { return view_.RowSelected(item); }

private:
    const TCardListView& view_;
};

// Shows a text in the main window's help bar while the mouse is over a control.
class THelpOnHover : public QObject {
public:
    THelpOnHover(QObject* parent, QString text) : QObject(parent), text_(std::move(text)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!MainWindowParts.Window)
            return false;
        if (event->type() == QEvent::Enter)
            mq::HelpBar(text_);
        else if (event->type() == QEvent::Leave)
            mq::HelpBar(Loc ? Loc->HelpText : QString());
        return false;
    }

private:
    QString text_;
};

bool ValidCard(int index) { return DMan && index >= 0 && static_cast<std::size_t>(index) < DMan->CardTable.size(); }

} // namespace

// --- filling ------------------------------------------------------------------

void TFEditor::NaplnBunky(const TBranchPath& path)
{
    TCardListView* const list = CardList.ListView1;
    TCardListModel* const model = list->Model();
    // 1-3. The model's reset repaints the rows, and nothing else of the list:
    // updates are not switched off and on around it, which would repaint the
    // whole list and everything behind its frame.
    ListedCardCount = 0;
    model->SetStore([] { return static_cast<const TDMan*>(DMan); });
    ListedCardCount = model->Fill(path);
    const int editedRow = model->RowOfCard(EditedCardIndex);
    if (editedRow >= 0)
        list->SelectRow(editedRow);
    if (RememberedCardIndex >= 0) {
        const int row = model->RowOfCard(RememberedCardIndex);
        if (row >= 0)
            RowToRestore = row;
    }
    EmptyBranch = ListedCardCount == 0 ? 1 : 0;
    // 4. The status bar's figures follow the list.
    Session->NoteCardsChanged();
    PlaceEmptyBranchHint();
    // 5. The folder's name heads the list.
    if (PaintEngine && Fstrom) {
        const int node = Fstrom->Tree.NodeOfPath(path);
        if (node >= 0)
            PaintEngine->SetBoardCaption(Fstrom->Tree.Node(node).Name);
    }
    // 6
    model->ClearMarks();
    if (RowToRestore != -1 && Screen == TEditorScreen::CardList && ListedCardCount > RowToRestore) {
        const QModelIndex at = model->index(RowToRestore, CardList::ColQuestion);
        list->SelectOnly({RowToRestore});
        setFocus();
        list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        list->ShowRow(RowToRestore);
        RowToRestore = -1;
        RememberedCardIndex = -1;
    } else if (RowToRestore == -1 || Screen == TEditorScreen::CardList) {
        RowToRestore = -1;
    }
}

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

void TFEditor::PlaceEmptyBranchHint()
{
    QLabel* hint = CardList.PrazdnaVetev;
    QWidget* list = CardList.ListView1;
    const QSize size = hint->sizeHint();
    if (EmptyBranch != 1 || !list->isVisible() || list->width() <= size.width() || !list->parentWidget()) {
        hint->hide();
        return;
    }
    // The list may stand in a framed box of its own: the hint goes along, so
    // that it is drawn over the list and not behind the box.
    if (hint->parentWidget() != list->parentWidget())
        hint->setParent(list->parentWidget());
    // Centred on the list, a little below the middle where the header does not cover it.
    const QRect r = list->geometry();
    hint->setGeometry(r.left() + r.width() / 2 - size.width() / 2 + 6,
                      r.top() + r.height() / 2 - size.height() / 2 + 30, size.width(), size.height());
    hint->show();
    hint->raise();
}

void TFEditor::NastaveniSloupcuListView()
{
    TCardListView* const list = CardList.ListView1;
    list->setColumnWidth(0, 0);
    list->setColumnWidth(1, 18);
    // The figures' columns keep their widths, or are as wide as their
    // headers where the font needs more: a header is never cut.
    int figures = 0;
    const std::pair<int, int> widths[] = {{4, 70}, {5, 35}, {6, 45}};
    for (const auto& [column, width] : widths) {
        const QString header = list->model()->headerData(column, Qt::Horizontal).toString();
        const int w = std::max(width, list->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 12);
        list->setColumnWidth(column, w);
        figures += w;
    }
    const int rest = list->viewport()->width() - (0 + 18 + figures) - 4;
    const int half = std::max(rest / 2, 80);
    list->setColumnWidth(2, half - 7);
    list->setColumnWidth(3, half - 6);
    PlaceEmptyBranchHint();
}

// --- selection ----------------------------------------------------------------

std::vector<int> TFEditor::SelectedCardIndices() const
{
    std::vector<int> cards;
    const TCardListView* list = CardList.ListView1;
    for (int row : list->SelectedRows()) {
        const int index = list->Model()->CardIndex(row);
        if (ValidCard(index))
            cards.push_back(index);
    }
    return cards;
}

void TFEditor::MoveSelectedCardsTo(const TBranchPath& path)
{
    const std::vector<int> cards = SelectedCardIndices();
    if (cards.empty())
        return;
    DMan->MoveCardsTo(cards, path);
    ListDragging = 0;
    NaplnBunky(Session->CurrentBranchPath());
}

void TFEditor::ListView1SelectItem(int row)
{
    if (DeletingCards == 1 || !DMan || DMan->CardTable.empty())
        return;
    const int index = CardList.ListView1->Model()->CardIndex(row);
    if (!ValidCard(index))
        return;
    if (Screen == TEditorScreen::CardList)
        EditedRow = row;
    EditedCardIndex = index;
    const TVocabulary& card = DMan->CardTable[static_cast<std::size_t>(index)];
    SelectedQuestionText = card.Question;
    SelectedAnswerText = card.Answer;
}

// --- commands on the selected cards ---------------------------------------------

void TFEditor::KliknutiNaEditujSlovicko()
{
    TCardListView* const list = CardList.ListView1;
    const QModelIndex current = list->currentIndex();
    int row = current.isValid() && list->RowSelected(current.row()) ? current.row() : -1;
    if (row < 0) {
        const std::vector<int> rows = list->SelectedRows();
        row = rows.empty() ? -1 : rows.front();
    }
    if (!DMan || DMan->CardTable.empty() || row < 0 || !ValidCard(list->Model()->CardIndex(row))) {
        Info(UiTexts::NoFlashcardSelected);
        return;
    }
    EditedCardIndex = list->Model()->CardIndex(row);
    EditedRow = row;
    CardEdit.SetEditingExistingCard(true);
    RowToRestore = row;
    NastavVzhled(TEditorScreen::EditCard);
}

void TFEditor::KliknutiNaSmaz()
{
    TCardListView* const list = CardList.ListView1;
    const std::vector<int> rows = list->SelectedRows();
    if (rows.empty() || !DMan) {
        Info(UiTexts::NoFlashcardSelected);
        return;
    }
    if (EditorSettings.ConfirmDelete == 1 && !Confirm(UiTexts::DeleteSelectedFlashcardsQuestion))
        return;
    const QModelIndex current = list->currentIndex();
    const int selected = current.isValid() && list->RowSelected(current.row()) ? current.row() : rows.front();
    const int remaining = ListedCardCount - static_cast<int>(rows.size());
    // The row of the deleted card, or the one before when nothing follows it.
    RowToRestore = std::max(
        std::min(selected
                     - static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](int r) { return r < selected; })),
                 remaining - 1),
        remaining > 0 ? 0 : -1);
    DeletingCards = 1;
    try {
        DMan->DeleteSelectedWords(TListItems(*list), ListedCardCount);
    } catch (...) {
        DeletingCards = 0;
        RowToRestore = -1;
        throw;
    }
    list->clearSelection();
    EditedCardIndex = -1;
    NaplnBunky(Session->CurrentBranchPath());
    DeletingCards = 0;
}

void TFEditor::ChangeSelectedCards(const std::function<void(TVocabulary&)>& change)
{
    TCardListView* const list = CardList.ListView1;
    const std::vector<int> rows = list->SelectedRows();
    if (rows.empty() || !DMan)
        return;
    const int top = list->TopRow();
    for (int row : rows) {
        const int index = list->Model()->CardIndex(row);
        if (!ValidCard(index))
            continue;
        TVocabulary& card = DMan->CardTable[static_cast<std::size_t>(index)];
        change(card);
        card.TextsChanged = 1;
    }
    // The list is filled again with the same cards selected and in view.
    NaplnBunky(Session->CurrentBranchPath());
    list->SelectOnly(rows);
    list->ScrollToTopRow(top);
    list->setFocus();
}

void TFEditor::OtocVybrane()
{
    ChangeSelectedCards([](TVocabulary& card) {
        std::swap(card.Question, card.Answer);
        std::swap(card.QuestionLanguage, card.AnswerLanguage);
    });
}

void TFEditor::SetSelectedLanguages(bool answerSide, std::uint16_t language)
{
    ChangeSelectedCards(
        [&](TVocabulary& card) { (answerSide ? card.AnswerLanguage : card.QuestionLanguage) = language; });
}

void TFEditor::KopirujVybraneDoStejneSlozky()
{
    TCardListView* const list = CardList.ListView1;
    const std::vector<int> cards = SelectedCardIndices();
    if (cards.empty())
        return;
    const int oldCount = ListedCardCount;
    for (int index : cards) {
        TVocabulary copy = DMan->CardTable[static_cast<std::size_t>(index)];
        copy.LearningState = copy.LearningState % 2;
        DMan->AddWord(copy);
    }
    EditedCardIndex = -1;
    NaplnBunky(Session->CurrentBranchPath());
    std::vector<int> copies;
    for (int row = oldCount; row < ListedCardCount; ++row)
        copies.push_back(row);
    list->SelectOnly(copies);
    if (ListedCardCount > 0) {
        const QModelIndex last = list->Model()->index(ListedCardCount - 1, CardList::ColQuestion);
        list->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
        list->ShowRow(ListedCardCount - 1);
    }
    list->setFocus();
}

// --- small handlers -------------------------------------------------------------

void TFEditor::SeznamInfoClick()
{
    if (TDMan::PathLevel(Session->CurrentBranchPath()) < 0) {
        Info(UiTexts::ChooseFolderForCreatedFlashcard);
        return;
    }
    NastavVzhled(TEditorScreen::NewCard);
}

void TFEditor::SeznamEditujClick() { KliknutiNaEditujSlovicko(); }

void TFEditor::SeznamSmazClick()
{
    CardList.ListView1->setFocus();
    KliknutiNaSmaz();
}

void TFEditor::SeznamImportClick()
{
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
    SeznamInfoClick();
}

void TFEditor::ZobrazSeznamClick()
{
    const bool testRunning = (TestMethod == 1 || TestMethod == 2)
        && (Screen == TEditorScreen::SelfGradedDrill || Screen == TEditorScreen::WrittenDrill);
    if (!MayLeaveDrill())
        return;
    if ((Screen == TEditorScreen::NewCard || Screen == TEditorScreen::EditCard) && FNavigacni->CardUnsaved()
        && mq::MessageBox(UiTexts::QuitEditingQuestion, UiTexts::CaptionInfo, mq::Buttons::YesNo) != mq::IdYes) {
        FNavigacni->NavigIcoSpravaSel(TFNavigacni::kEditace);
        return;
    }
    NastavVzhled(Session->DatabaseChosenFlag() == 0 && !testRunning ? TEditorScreen::DatabaseList
                                                                    : TEditorScreen::CardList);
}

// The hint waits in a window of its own with the main window disabled,
// until its OK.
void TFEditor::Oznaitvce1Click() { ShowNotice(UiTexts::CaptionInfo, UiTexts::SelectMoreHelp); }

void TFEditor::ConnectCardList()
{
    TCardListView* const list = CardList.ListView1;
    list->Model()->SetStore([] { return static_cast<const TDMan*>(DMan); });
    list->Model()->SetHeaders({UiTexts::ColumnIndex, QString(), UiTexts::ColumnQuestion, UiTexts::ColumnAnswer,
                               UiTexts::ColumnDailyTraining, UiTexts::ColumnKnowledge, UiTexts::ColumnStudied});
    list->setColumnHidden(0, true);
    list->OnSelect = [this](int row) { ListView1SelectItem(row); };
    list->OnActivate = [this] { KliknutiNaEditujSlovicko(); };
    list->OnDeleteKey = [this] { KliknutiNaSmaz(); };
    list->OnLeftDown = [this] { ListDragging = 1; };
    list->OnDragEnd = [this] { ListDragging = 0; };
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { CardList.CardMenu->popup(list->viewport()->mapToGlobal(at)); });
    const TCardListScreen& s = CardList;
    connect(s.SeznamEdituj, &TSmoothButton::clicked, this, [this] { SeznamEditujClick(); });
    connect(s.SeznamSmaz, &TSmoothButton::clicked, this, [this] { SeznamSmazClick(); });
    connect(s.SeznamInfo, &TSmoothButton::clicked, this, [this] { SeznamInfoClick(); });
    connect(s.SeznamImport, &TSmoothButton::clicked, this, [this] { SeznamImportClick(); });
    // The help bar tells what the list's buttons do while the mouse is over them.
    const std::pair<QWidget*, const QString*> helps[] = {{s.SeznamSmaz, &UiTexts::HintDeleteSelectedFlashcards},
                                                         {s.SeznamEdituj, &UiTexts::HintEditFlashcard},
                                                         {s.SeznamInfo, &UiTexts::HintCreateNewFlashcards}};
    for (const auto& [button, text] : helps)
        button->installEventFilter(new THelpOnHover(button, *text));
    connect(s.MenEditovat, &QAction::triggered, this, [this] { KliknutiNaEditujSlovicko(); });
    connect(s.PUSmaz, &QAction::triggered, this, [this] { SeznamSmazClick(); });
    connect(s.PUPridejNove, &QAction::triggered, this, [this] { SeznamInfoClick(); });
    connect(s.Oznaitvce1, &QAction::triggered, this, [this] { Oznaitvce1Click(); });
    connect(s.Prohoditotzkaodpov1, &QAction::triggered, this, [this] { OtocVybrane(); });
    connect(s.Vytvorkopii, &QAction::triggered, this, [this] { KopirujVybraneDoStejneSlozky(); });
    if (MainWindowParts.Window) {
        connect(MainWindowParts.Editujslovicko1, &QAction::triggered, this, [this] { Editujslovicko1Click(); });
        connect(MainWindowParts.Smazslovicko1, &QAction::triggered, this, [this] { Smazslovicko1Click(); });
        connect(MainWindowParts.PridejSlovicko1, &QAction::triggered, this, [this] { MenuPridejSlovicko(); });
    }
}
