// The card editor's controls, the card they show, its Daily-practice switch
// and what the editor keeps while it is open.
#include "app/editor/CardEditScreen.h"

#include "app/editor/ScreenControls.h"
#include "app/layout/Upaint.h"
#include "store/UDman.h"
#include "store/uloc.h"
#include "widgets/ARichEdit.h"
#include "widgets/HelpBar.h"
#include "widgets/SmoothButton.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

using namespace screen_controls;

namespace {

// A stored text in a memo: a single space is how the store keeps an empty side.
void ShowStoredText(QTextEdit* memo, const QString& stored)
{
    // A lone space is shown as an empty memo, not as a space.
    if (stored == QLatin1String(" ")) {
        memo->clear();
        return;
    }
    QString text = TDMan::PilcrowToLineBreaks(stored);
    // The memo keeps line breaks as "\n". After the pilcrows become breaks, "a\r\nb" therefore
    // becomes "a\nb", one break, not two.
    memo->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Keeps a memo within the card file's limit: what was just typed or pasted past
// it is taken out again, so that nothing is cut silently when the card is stored.
void KeepWithinLimit(QTextEdit* memo)
{
    // characterCount includes the document's final paragraph separator, hence the − 1. If the memo
    // holds 3 units more than kMaxCardTextUnits, the 3 units just before the cursor are removed.
    const int excess = memo->document()->characterCount() - 1 - kMaxCardTextUnits;
    if (excess <= 0)
        return;
    QTextCursor cursor = memo->textCursor();
    const int end = cursor.position();
    // When the cursor is closer to the start than the excess, removal stops at position 0.
    const int start = std::max(0, end - excess);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const int still = memo->document()->characterCount() - 1 - kMaxCardTextUnits;
    // Anything that is still over the limit, for example because the cursor sat near the start, is
    // cut from the end of the text.
    if (still > 0) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, still);
        cursor.removeSelectedText();
    }
}

// The shaped button draws its picture from its main bitmap, not an icon.
void ShowSwitchPicture(TShapeButton* button, bool on, bool hovered)
{
    // The picture file depends on the state, with the "Mouse" variant while the pointer is over
    // the button.
    const QString name = on ? QStringLiteral("StavDTEnable") : QStringLiteral("StavDTDisable");
    button->setMainBitmap(LoadSkinPicture(QStringLiteral("images/navigacni/") + name
                                          + (hovered ? QStringLiteral("Mouse.bmp") : QStringLiteral(".bmp"))));
}

QString DailyPracticeHelp(bool on)
{
    return on ? UiTexts::IncludeInDailyTraining : UiTexts::DontIncludeInDailyTraining;
}

// The Daily-practice switch under the pointer: its hot picture and what its
// state means.
class DailySwitchHover : public QObject {
public:
    explicit DailySwitchHover(TCardEditScreen* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returns false for every event, so the button still handles its own enter, leave and
        // clicks.
        if (event->type() != QEvent::Enter && event->type() != QEvent::Leave)
            return false;
        const bool on = edit_->DailyPractice();
        const bool entered = event->type() == QEvent::Enter;
        ShowSwitchPicture(edit_->PouzitVDT(), on, entered);
        // Leaving the switch puts back the general help line.
        mq::HelpBar(entered ? DailyPracticeHelp(on) : Loc->HelpText);
        return false;
    }

private:
    TCardEditScreen* edit_;
};

// The memo in focus, if it is one of the card's.
QTextEdit* FocusedMemo(const TCardEditScreen& edit)
{
    auto* memo = qobject_cast<QTextEdit*>(QApplication::focusWidget());
    // Only the question and answer memos count; the layer memo, also a QTextEdit, gives null.
    return memo == edit.MCesky() || memo == edit.MAnglicky() ? memo : nullptr;
}

} // namespace

// The actions are built on memoMenu_, which is declared, and so built, before them.
TCardEditScreen::TCardEditScreen(QWidget* form)
    : question_(Make<TARichEdit>(form, "MCesky")), answer_(Make<TARichEdit>(form, "MAnglicky")),
      questionCaption_(Make<QLabel>(form, "LCesky")), answerCaption_(Make<QLabel>(form, "LAnglicky")),
      layer_(Make<QTextEdit>(form, "Vrstva")), date_(Make<QDateTimeEdit>(form, "DateTimePicker1")),
      timesTested_(Make<QLineEdit>(form, "PocetOpak")), knowledge_(Make<QLineEdit>(form, "Znalost")),
      createNext_(Make<TSmoothButton>(form, "Vlozit")), createCopy_(MakeButton(form, "VlozitKop")),
      createSwitch_(MakeButton(form, "VlozitRev")), done_(Make<TSmoothButton>(form, "Bstorno")),
      ok_(Make<TSmoothButton>(form, "UlozeniSl")), delete_(Make<TSmoothButton>(form, "BSmaz")),
      dailySwitch_(MakeButton(form, "PouzitVDT")), memoMenu_(new QMenu(form)),
      copy_(MakeAction(memoMenu_, "Koprovat1")), paste_(MakeAction(memoMenu_, "Vloit1")),
      selectAll_(MakeAction(memoMenu_, "Oznaitve1"))
{
}

void TCardEditScreen::SetUp()
{
    dailySwitch_->setCheckable(true);
    // The hover filter is parented to this object and lives as long as it does.
    dailySwitch_->installEventFilter(new DailySwitchHover(this));
    copy_->setText(UiTexts::MemoCopy);
    paste_->setText(UiTexts::MemoPaste);
    selectAll_->setText(UiTexts::MemoSelectAll);
    selectAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(copy_, &QAction::triggered, this, [this] { CopySelection(); });
    connect(paste_, &QAction::triggered, this, [this] { PasteClipboard(); });
    connect(selectAll_, &QAction::triggered, this, [this] { SelectAll(); });
    for (TARichEdit* memo : {question_, answer_}) {
        // Pasted or dropped rich text comes in as plain text only.
        memo->setAcceptRichText(false);
        memo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memo, &QWidget::customContextMenuRequested, this,
                [this, memo](const QPoint& at) { memoMenu_->popup(memo->mapToGlobal(at)); });
        // Every change, typed or pasted, is checked against the card file's limit.
        connect(memo, &QTextEdit::textChanged, this, [memo] { KeepWithinLimit(memo); });
    }
}

void TCardEditScreen::Localise()
{
    createNext_->SetCaption(UiTexts::CreateNext);
    createNext_->setToolTip(UiTexts::KeyShortcutTab);
    createCopy_->setText(UiTexts::CreateAndCopy);
    createSwitch_->setText(UiTexts::CreateAndSwitch);
    done_->SetCaption(UiTexts::BtnDone);
    ok_->SetCaption(UiTexts::BtnOkCard);
    delete_->SetCaption(UiTexts::BtnDelete);
}

void TCardEditScreen::Reset()
{
    date_->setDateTime(QDateTime::currentDateTime());
    timesTested_->setText(QStringLiteral("0"));
    knowledge_->setText(QStringLiteral("0"));
    answer_->clear();
    question_->clear();
    layer_->clear();
}

void TCardEditScreen::SetShown(bool shown)
{
    // Only a change from hidden to shown clears cardSaved_. Showing twice in a row keeps a 1 that
    // NoteStored set.
    if (shown && !open_)
        cardSaved_ = 0;
    open_ = shown ? 1 : 0;
    for (QWidget* w :
         {static_cast<QWidget*>(question_), static_cast<QWidget*>(answer_), static_cast<QWidget*>(dailySwitch_)})
        w->setVisible(shown);
}

QString TCardEditScreen::QuestionText() const { return question_->toPlainText(); }

QString TCardEditScreen::AnswerText() const { return answer_->toPlainText(); }

bool TCardEditScreen::IsEmpty() const { return QuestionText().isEmpty() && AnswerText().isEmpty(); }

void TCardEditScreen::Clear()
{
    question_->clear();
    answer_->clear();
}

void TCardEditScreen::FillEmptySides()
{
    for (TARichEdit* memo : {question_, answer_})
        if (memo->toPlainText().isEmpty())
            memo->setPlainText(QStringLiteral(" "));
}

void TCardEditScreen::ShowNewCard(bool dailyPractice)
{
    Clear();
    state_[0] = dailyPractice ? 1 : 0;
    // A new card: the next store adds a card instead of writing over one.
    editingExisting_ = 0;
}

void TCardEditScreen::ShowCard(const TVocabulary& card)
{
    // The editing flag is left alone here; the handler sets it with SetEditingExistingCard.
    ShowStoredText(question_, card.Question);
    ShowStoredText(answer_, card.Answer);
    // An even learning state is a card in the Daily practice.
    state_[0] = (card.LearningState & 1) == 0 ? 1 : 0;
}

void TCardEditScreen::PutBack(const QString& question, const QString& answer)
{
    // Unlike ShowStoredText, the texts are taken as they are, with no pilcrow conversion.
    question_->setPlainText(question == QLatin1String(" ") ? QString() : question);
    answer_->setPlainText(answer == QLatin1String(" ") ? QString() : answer);
    question_->selectAll();
    answer_->selectAll();
    question_->setFocus();
}

bool TCardEditScreen::Matches(const TVocabulary& card) const
{
    // Both sides go through the same conversion, and the switch is compared by the parity rule
    // used in ShowCard. A card with learning state 4 matches only while the switch is on.
    return TDMan::StoredCardText(card.Question) == TDMan::StoredCardText(QuestionText())
        && TDMan::StoredCardText(card.Answer) == TDMan::StoredCardText(AnswerText())
        && DailyPractice() == ((card.LearningState & 1) == 0);
}

void TCardEditScreen::ShowDailySwitch()
{
    dailySwitch_->setChecked(DailyPractice());
    // Shown without the hot picture, as if the pointer were elsewhere.
    ShowSwitchPicture(dailySwitch_, DailyPractice(), false);
}

void TCardEditScreen::ToggleDailyPractice()
{
    // Only byte 0 of the editor state changes; the other seven bytes stay as they are.
    state_[0] = state_[0] ? 0 : 1;
    const bool on = DailyPractice();
    dailySwitch_->setChecked(on);
    // Still under the pointer: the hot picture of the new state.
    ShowSwitchPicture(dailySwitch_, on, dailySwitch_->underMouse());
    // The help line describes the new state at once, without waiting for the pointer to leave.
    mq::HelpBar(DailyPracticeHelp(on));
}

void TCardEditScreen::NoteStored(const QString& question, const QString& answer)
{
    // Set to 1 here; only SetShown on a fresh opening sets it back to 0.
    cardSaved_ = 1;
    lastQuestion_ = question;
    lastAnswer_ = answer;
}

void TCardEditScreen::CopySelection() const
{
    QTextEdit* memo = FocusedMemo(*this);
    if (!memo)
        return;
    // selectedText marks paragraph breaks with U+2029, so they are turned into "\n" for the
    // clipboard.
    const QString selected = memo->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
    // An empty selection leaves the clipboard as it was.
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void TCardEditScreen::PasteClipboard() const
{
    // The clipboard text replaces the selection; textChanged then trims it to the limit.
    if (QTextEdit* memo = FocusedMemo(*this))
        memo->textCursor().insertText(QApplication::clipboard()->text());
}

// Selects the question's text whichever memo has focus.
void TCardEditScreen::SelectAll() const { question_->selectAll(); }
