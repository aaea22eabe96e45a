// The card list's controls, its pop-up menu and what the list keeps between events.
#include "app/editor/CardListScreen.h"

#include "app/editor/CardListModel.h"
#include "app/editor/MainWindowParts.h"
#include "app/editor/ScreenControls.h"
#include "store/UDman.h"
#include "store/uloc.h"
#include "widgets/HelpBar.h"
#include "widgets/SmoothButton.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <utility>

using namespace screen_controls;

namespace {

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

// A row may still name a card that a change of the table since the fill took away.
bool ValidCard(int index) { return DMan && index >= 0 && static_cast<std::size_t>(index) < DMan->CardTable.size(); }

} // namespace

TCardListScreen::TCardListScreen(QWidget* form)
    : list_(Make<TCardListView>(form, "ListView1")), emptyHint_(Make<QLabel>(form, "PrazdnaVetev")),
      editButton_(Make<TSmoothButton>(form, "SeznamEdituj")), deleteButton_(Make<TSmoothButton>(form, "SeznamSmaz")),
      newButton_(Make<TSmoothButton>(form, "SeznamInfo")), importButton_(Make<TSmoothButton>(form, "SeznamImport")),
      menu_(new QMenu(form)), editItem_(MakeAction(menu_, "MenEditovat")), deleteItem_(MakeAction(menu_, "PUSmaz")),
      newItem_(MakeAction(menu_, "PUPridejNove")), selectMoreItem_(MakeAction(menu_, "Oznaitvce1")),
      switchItem_(MakeAction(menu_, "Prohoditotzkaodpov1")), copyItem_(MakeAction(menu_, "Vytvorkopii")),
      languageItem_(MakeAction(menu_, "mJazykKarticek")), languageMenu_(new QMenu(form)),
      questionLanguageMenu_(new QMenu(form)), answerLanguageMenu_(new QMenu(form)),
      questionLanguageItem_(MakeAction(languageMenu_, "mJazykOtazek")),
      answerLanguageItem_(MakeAction(languageMenu_, "mJazykOdpovedi")),
      question1_(MakeAction(questionLanguageMenu_, "OtazkaLang1")),
      question2_(MakeAction(questionLanguageMenu_, "OtazkaLang2")),
      answer1_(MakeAction(answerLanguageMenu_, "OdpovedLang1")),
      answer2_(MakeAction(answerLanguageMenu_, "OdpovedLang2")), changeLanguagesAnswer_(new QAction(form)),
      changeLanguagesQuestion_(new QAction(form))
{
    // "Language of flashcards" opens the question and answer submenus, each
    // with the database's two languages; "Change languages" is offered once,
    // below them (the box pop-ups carry the same action each).
    changeLanguagesAnswer_->setObjectName(QStringLiteral("ZmenitJazykyOd"));
    changeLanguagesQuestion_->setObjectName(QStringLiteral("ZmenitJazykyOt"));
    languageItem_->setMenu(languageMenu_);
    questionLanguageItem_->setMenu(questionLanguageMenu_);
    answerLanguageItem_->setMenu(answerLanguageMenu_);
    languageMenu_->addSeparator();
    languageMenu_->addAction(changeLanguagesQuestion_);
}

void TCardListScreen::SetUp()
{
    TCardListModel* const model = list_->Model();
    model->SetStore([] { return static_cast<const TDMan*>(DMan); });
    model->SetHeaders({UiTexts::ColumnIndex, QString(), UiTexts::ColumnQuestion, UiTexts::ColumnAnswer,
                       UiTexts::ColumnDailyTraining, UiTexts::ColumnKnowledge, UiTexts::ColumnStudied});
    list_->setColumnHidden(0, true);
    // The folder tree takes dropped rows while the flag is up.
    list_->OnLeftDown = [this] { dragging_ = true; };
    list_->OnDragEnd = [this] { dragging_ = false; };
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });
    // The help bar tells what the list's buttons do while the mouse is over them.
    const std::pair<QWidget*, const QString*> helps[] = {{deleteButton_, &UiTexts::HintDeleteSelectedFlashcards},
                                                         {editButton_, &UiTexts::HintEditFlashcard},
                                                         {newButton_, &UiTexts::HintCreateNewFlashcards}};
    for (const auto& [button, text] : helps)
        button->installEventFilter(new THelpOnHover(button, *text));
}

void TCardListScreen::Localise()
{
    emptyHint_->setText(UiTexts::NoFlashcardsInFolder);
    editButton_->SetCaption(UiTexts::BtnEdit);
    editItem_->setText(UiTexts::BtnEdit);
    deleteButton_->SetCaption(UiTexts::BtnDelete);
    deleteItem_->setText(UiTexts::BtnDelete);
    newButton_->SetCaption(UiTexts::BtnCreateNew);
    newItem_->setText(UiTexts::BtnCreateNew);
    importButton_->SetCaption(UiTexts::BtnImport);
    selectMoreItem_->setText(UiTexts::SelectMore);
    switchItem_->setText(UiTexts::SwitchQuestionAnswer);
    copyItem_->setText(UiTexts::CreateACopy);
    changeLanguagesAnswer_->setText(UiTexts::ChangeLanguages);
    changeLanguagesQuestion_->setText(UiTexts::ChangeLanguages);
    languageItem_->setText(UiTexts::LanguageOfFlashcards);
    questionLanguageItem_->setText(UiTexts::LanguageOfQuestions);
    answerLanguageItem_->setText(UiTexts::LanguageOfAnswers);
}

void TCardListScreen::SetShown(bool shown)
{
    list_->setVisible(shown);
    if (shown)
        PlaceEmptyBranchHint();
    else
        emptyHint_->hide();
}

void TCardListScreen::SetColumns()
{
    list_->setColumnWidth(0, 0);
    list_->setColumnWidth(1, 18);
    // The figures' columns keep their widths, or are as wide as their
    // headers where the font needs more: a header is never cut.
    int figures = 0;
    const std::pair<int, int> widths[] = {{4, 70}, {5, 35}, {6, 45}};
    for (const auto& [column, width] : widths) {
        const QString header = list_->model()->headerData(column, Qt::Horizontal).toString();
        const int w = std::max(width, list_->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 12);
        list_->setColumnWidth(column, w);
        figures += w;
    }
    const int rest = list_->viewport()->width() - (0 + 18 + figures) - 4;
    const int half = std::max(rest / 2, 80);
    list_->setColumnWidth(2, half - 7);
    list_->setColumnWidth(3, half - 6);
    PlaceEmptyBranchHint();
}

void TCardListScreen::PlaceEmptyBranchHint()
{
    const QSize size = emptyHint_->sizeHint();
    if (!emptyBranch_ || !list_->isVisible() || list_->width() <= size.width() || !list_->parentWidget()) {
        emptyHint_->hide();
        return;
    }
    // The list may stand in a framed box of its own: the hint goes along, so
    // that it is drawn over the list and not behind the box.
    if (emptyHint_->parentWidget() != list_->parentWidget())
        emptyHint_->setParent(list_->parentWidget());
    // Centred on the list, a little below the middle where the header does not cover it.
    const QRect r = list_->geometry();
    emptyHint_->setGeometry(r.left() + r.width() / 2 - size.width() / 2 + 6,
                            r.top() + r.height() / 2 - size.height() / 2 + 30, size.width(), size.height());
    emptyHint_->show();
    emptyHint_->raise();
}

void TCardListScreen::NameLanguages(const QString& first, const QString& second)
{
    question1_->setText(first);
    question2_->setText(second);
    answer1_->setText(first);
    answer2_->setText(second);
}

int TCardListScreen::Fill(const TBranchPath& path)
{
    // The model's reset repaints the rows, and nothing else of the list:
    // updates are not switched off and on around it, which would repaint the
    // whole list and everything behind its frame.
    TCardListModel* const model = list_->Model();
    listedCount_ = 0;
    model->SetStore([] { return static_cast<const TDMan*>(DMan); });
    listedCount_ = model->Fill(path);
    emptyBranch_ = listedCount_ == 0;
    if (rememberedCard_ >= 0) {
        const int row = model->RowOfCard(rememberedCard_);
        if (row >= 0)
            rowToRestore_ = row;
    }
    return listedCount_;
}

void TCardListScreen::SelectCard(int cardIndex)
{
    const int row = list_->Model()->RowOfCard(cardIndex);
    if (row >= 0)
        list_->SelectRow(row);
}

void TCardListScreen::KeepSelectedTexts(const QString& question, const QString& answer)
{
    selectedQuestion_ = question;
    selectedAnswer_ = answer;
}

bool TCardListScreen::RestoreRow(bool onScreen)
{
    TCardListModel* const model = list_->Model();
    model->ClearMarks();
    if (rowToRestore_ != -1 && onScreen && listedCount_ > rowToRestore_) {
        const QModelIndex at = model->index(rowToRestore_, CardList::ColQuestion);
        list_->SelectOnly({rowToRestore_});
        list_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        list_->ShowRow(rowToRestore_);
        rowToRestore_ = -1;
        rememberedCard_ = -1;
        return true;
    }
    // On another screen a row waiting stays for the list's next fill.
    if (rowToRestore_ == -1 || onScreen)
        rowToRestore_ = -1;
    return false;
}

std::vector<int> TCardListScreen::SelectedCardIndices() const
{
    std::vector<int> cards;
    for (int row : list_->SelectedRows()) {
        const int index = list_->Model()->CardIndex(row);
        if (ValidCard(index))
            cards.push_back(index);
    }
    return cards;
}

std::vector<int> TCardListScreen::SelectedRows() const { return list_->SelectedRows(); }

int TCardListScreen::ChosenRow() const
{
    const QModelIndex current = list_->currentIndex();
    if (current.isValid() && list_->RowSelected(current.row()))
        return current.row();
    const std::vector<int> rows = list_->SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

int TCardListScreen::CardIndex(int row) const
{
    const int index = list_->Model()->CardIndex(row);
    return ValidCard(index) ? index : -1;
}

int TCardListScreen::TopRow() const { return list_->TopRow(); }

void TCardListScreen::Reselect(const std::vector<int>& rows, int topRow)
{
    list_->SelectOnly(rows);
    list_->ScrollToTopRow(topRow);
    list_->setFocus();
}

void TCardListScreen::SelectFrom(int first)
{
    std::vector<int> rows;
    for (int row = first; row < listedCount_; ++row)
        rows.push_back(row);
    list_->SelectOnly(rows);
    if (listedCount_ > 0) {
        const QModelIndex last = list_->Model()->index(listedCount_ - 1, CardList::ColQuestion);
        list_->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
        list_->ShowRow(listedCount_ - 1);
    }
    list_->setFocus();
}

bool TCardListScreen::TakeRefillPending()
{
    const bool pending = refillPending_;
    refillPending_ = false;
    return pending;
}
