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
#include "widgets/HelpBar.h"
#include "widgets/ShapeButton.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <exception>

namespace {

// A memo's text as the card stores it.
QString StoredText(const QTextEdit* memo) { return TDMan::StoredCardText(memo->toPlainText()); }

// A stored text in a memo: a single space is how the store keeps an empty side.
void ShowStoredText(QTextEdit* memo, const QString& stored)
{
    if (stored == QLatin1String(" ")) {
        memo->clear();
        return;
    }
    QString text = TDMan::PilcrowToLineBreaks(stored);
    memo->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Keeps a memo within the card file's limit: what was just typed or pasted past
// it is taken out again, so that nothing is cut silently when the card is stored.
void KeepWithinLimit(QTextEdit* memo)
{
    const int excess = memo->document()->characterCount() - 1 - kMaxCardTextUnits;
    if (excess <= 0)
        return;
    QTextCursor cursor = memo->textCursor();
    const int end = cursor.position();
    const int start = std::max(0, end - excess);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const int still = memo->document()->characterCount() - 1 - kMaxCardTextUnits;
    if (still > 0) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, still);
        cursor.removeSelectedText();
    }
}

std::uint16_t StoredLanguage(int code) { return code < 0 || code > 65535 ? kLanguageUnset : std::uint16_t(code); }
int LanguageCode(std::uint16_t stored) { return stored == kLanguageUnset ? -1 : int(stored); }

bool ValidCard(int index) { return DMan && index >= 0 && static_cast<std::size_t>(index) < DMan->CardTable.size(); }

// The shaped button draws its picture from its main bitmap, not an icon.
void ShowDailySwitch(TShapeButton* button, bool on, bool hovered = false)
{
    const QString name = on ? QStringLiteral("StavDTEnable") : QStringLiteral("StavDTDisable");
    button->setMainBitmap(LoadSkinPicture(QStringLiteral("images/navigacni/") + name
                                          + (hovered ? QStringLiteral("Mouse.bmp") : QStringLiteral(".bmp"))));
}

QString DailyPracticeHelp(bool on)
{
    return on ? UiTexts::IncludeInDailyTraining : UiTexts::DontIncludeInDailyTraining;
}

// The daily-practice switch under the pointer: its hot picture and what its
// state means.
class DailySwitchHover : public QObject {
public:
    explicit DailySwitchHover(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Enter && event->type() != QEvent::Leave)
            return false;
        const bool on = FEditor->EditorState[0] != 0;
        const bool entered = event->type() == QEvent::Enter;
        ShowDailySwitch(static_cast<TShapeButton*>(watched), on, entered);
        mq::HelpBar(entered ? DailyPracticeHelp(on) : Loc->HelpText);
        return false;
    }
};

} // namespace

bool TFEditor::TabOverload(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape in a card's memo leaves the editor as the navigation bar's back
    // arrow does, asking about a card not yet stored on the way.
    if (key == Qt::Key_Escape && (watched == CardEdit.MCesky || watched == CardEdit.MAnglicky)
        && QApplication::focusWidget() == watched && IsCardEditing(Screen) && Navigacni_New) {
        Navigacni_New->SipkaZpetUp();
        return true;
    }
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) // Shift+Tab is the Tab key too
        return false;
    // The question memo takes no tab: Tab goes on to the answer, as its help line says.
    if (key == Qt::Key_Tab && watched == CardEdit.MCesky && QApplication::focusWidget() == CardEdit.MCesky) {
        CardEdit.MAnglicky->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched != CardEdit.MAnglicky || QApplication::focusWidget() != CardEdit.MAnglicky)
        return false;
    if (Screen == TEditorScreen::NewCard)
        VlozitClick();
    const TCardListModel* listed = CardList.ListView1()->Model();
    if (EditFromTest == 0 && Screen == TEditorScreen::EditCard && listed->rowCount() > 0) {
        ++EditedRow;
        KliknutiNaUlozSlovicko();
        if (EditedRow < listed->rowCount() && ValidCard(listed->CardIndex(EditedRow))) {
            EditedCardIndex = listed->CardIndex(EditedRow);
            NastavVzhled(TEditorScreen::EditCard);
        } else {
            try {
                NastavVzhled(TEditorScreen::CardList);
            } catch (const std::exception&) {
                // The card is stored; the list simply is not shown.
            }
        }
    }
    return true;
}

bool TFEditor::KliknutiNaUlozSlovicko()
{
    TARichEdit* const question = CardEdit.MCesky;
    TARichEdit* const answer = CardEdit.MAnglicky;
    // 1
    if (question->toPlainText().isEmpty() && answer->toPlainText().isEmpty()) {
        mq::MessageBox(UiTexts::FillQuestionOrAnswer, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
        return false;
    }
    if (!DMan)
        return false;
    // 2
    CardSavedInEditor = 1;
    if (question->toPlainText().isEmpty())
        question->setPlainText(QStringLiteral(" "));
    if (answer->toPlainText().isEmpty())
        answer->setPlainText(QStringLiteral(" "));
    // 3
    const int count = static_cast<int>(DMan->CardTable.size());
    if (EditingExistingCard == 0 || !ValidCard(EditedCardIndex))
        EditedCardIndex = count;
    // 4
    LastQuestionText = question->toPlainText();
    LastAnswerText = answer->toPlainText();
    // 5
    TVocabulary card;
    card.Index = EditedCardIndex;
    card.BranchPath = Session->CurrentBranchPath();
    card.QuestionLanguage = StoredLanguage(Languages.CurrentQuestionLanguage());
    card.AnswerLanguage = StoredLanguage(Languages.CurrentAnswerLanguage());
    const bool daily = EditorState[0] != 0;
    if (EditedCardIndex >= count) {
        card.LearningState = daily ? 0 : 1;
        card.StateChanged = 0;
    } else {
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
        EditedCardIndex = DMan->AddWord(card);
        question->clear();
        answer->clear();
    } else {
        DMan->UpdateWord(card);
    }
    // 8
    NaplnBunky(Session->CurrentBranchPath());
    EditingExistingCard = 0;
    return true;
}

void TFEditor::VlozitClick()
{
    KliknutiNaUlozSlovicko();
    CardEdit.MCesky->setFocus();
}

namespace {

void PutBack(TFEditor& form, const QString& questionText, const QString& answerText)
{
    TARichEdit* const question = form.CardEdit.MCesky;
    TARichEdit* const answer = form.CardEdit.MAnglicky;
    question->setPlainText(questionText == QLatin1String(" ") ? QString() : questionText);
    answer->setPlainText(answerText == QLatin1String(" ") ? QString() : answerText);
    question->selectAll();
    answer->selectAll();
    question->setFocus();
}

} // namespace

void TFEditor::VlozitKopClick()
{
    const QString question = CardEdit.MCesky->toPlainText();
    const QString answer = CardEdit.MAnglicky->toPlainText();
    if (KliknutiNaUlozSlovicko())
        PutBack(*this, question, answer);
}

void TFEditor::VlozitRevClick()
{
    const QString question = CardEdit.MCesky->toPlainText();
    const QString answer = CardEdit.MAnglicky->toPlainText();
    if (KliknutiNaUlozSlovicko())
        PutBack(*this, answer, question);
}

void TFEditor::UlozeniSlClick()
{
    EditingExistingCard = 1;
    if (!KliknutiNaUlozSlovicko())
        return;
    if (EditFromTest == 0) {
        NastavVzhled(TEditorScreen::CardList);
        return;
    }
    if (Zkouseni && ValidCard(EditedCardIndex)) {
        const TVocabulary& card = DMan->CardTable[static_cast<std::size_t>(EditedCardIndex)];
        Zkouseni->SetFrontTexts(card.Question, card.Answer);
        Zkouseni->SetFrontLanguages(card.QuestionLanguage, card.AnswerLanguage);
    }
    RebuildTestLayout();
    // A typed-answer drill edited before its answer asks the question again;
    // after the answer its screen is laid out as it was.
    const TTestStep written = EditFromSubMode <= TTestStep::Question ? TTestStep::Question : TTestStep::Refresh;
    NastavVzhled(EditFromTest == 1 ? TEditorScreen::SelfGradedDrill : TEditorScreen::WrittenDrill,
                 EditFromTest == 1 ? TTestStep::Answer : written);
}

void TFEditor::BstornoClick()
{
    const bool empty = CardEdit.MCesky->toPlainText().isEmpty() && CardEdit.MAnglicky->toPlainText().isEmpty();
    if (empty) {
        NastavVzhled(TEditorScreen::CardList);
    } else if (KliknutiNaUlozSlovicko()) {
        if (EditFromTest == 0)
            NastavVzhled(TEditorScreen::CardList);
    } else {
        CardEdit.MCesky->setFocus();
    }
    if (CardSavedInEditor == 1 && Reklama && Reklama->PictureBoard1 == 0)
        ShowPictureBoard(UiTexts::NewFlashcardsCongratulation,
                         mq::ResolvePath(QStringLiteral("images/pozadi/") + UiTexts::NewFlashcardsPicture));
}

bool TFEditor::ConfirmCardDelete()
{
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
    if (ValidCard(EditedCardIndex))
        DMan->DeleteWord(EditedCardIndex);
    EditedCardIndex = -1;
    EditingExistingCard = 0;
    NastavVzhled(TEditorScreen::CardList);
}

void TFEditor::PouzitVDTClick()
{
    EditorState[0] = EditorState[0] ? 0 : 1;
    const bool on = EditorState[0] != 0;
    TestStart.PouzitVDT()->setChecked(on);
    // Still under the pointer: the hot picture of the new state.
    ShowDailySwitch(TestStart.PouzitVDT(), on, TestStart.PouzitVDT()->underMouse());
    mq::HelpBar(DailyPracticeHelp(on));
}

void TFEditor::Koprovat1Click()
{
    auto* memo = qobject_cast<QTextEdit*>(QApplication::focusWidget());
    if (memo != CardEdit.MCesky && memo != CardEdit.MAnglicky)
        return;
    const QString selected = memo->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void TFEditor::Vloit1Click()
{
    auto* memo = qobject_cast<QTextEdit*>(QApplication::focusWidget());
    if (memo != CardEdit.MCesky && memo != CardEdit.MAnglicky)
        return;
    memo->textCursor().insertText(QApplication::clipboard()->text());
}

void TFEditor::Oznaitve1Click() { CardEdit.MCesky->selectAll(); }

void TFEditor::CardScreens(TEditorScreen screen)
{
    const bool listScreen = screen == TEditorScreen::CardList || screen == TEditorScreen::SyncReview;
    const bool wasEditing = EditorWasOpen != 0;
    EditorWasOpen = listScreen ? 0 : 1;
    if (listScreen) {
        StatusBar1->hide();
        for (QWidget* w : {static_cast<QWidget*>(CardEdit.MCesky), static_cast<QWidget*>(CardEdit.MAnglicky),
                           static_cast<QWidget*>(TestStart.PouzitVDT())})
            w->hide();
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
    if (!wasEditing)
        CardSavedInEditor = 0;
    CardList.SetShown(false);
    const int kind = screen == TEditorScreen::NewCard ? 1 : EditFromTest != 0 ? 3 : 2;
    if (SkinInUse())
        PaintEngine->LayoutCardEdit(kind, 0);
    for (QWidget* w : {static_cast<QWidget*>(CardEdit.MCesky), static_cast<QWidget*>(CardEdit.MAnglicky),
                       static_cast<QWidget*>(TestStart.PouzitVDT())})
        w->show();
    if (!SkinInUse()) {
        const int h = (height() - StatusBar1->sizeHint().height()) / 2;
        CardEdit.MCesky->setGeometry(0, 0, width(), h - 2);
        CardEdit.MAnglicky->setGeometry(0, h, width(), h - 2);
    }
    if (screen == TEditorScreen::NewCard) {
        CardEdit.MCesky->clear();
        CardEdit.MAnglicky->clear();
        EditorState[0] = EditorSettings.ZAutomatickyDT != 0 ? 1 : 0;
        EditingExistingCard = 0;
        EditedCardIndex = DMan ? static_cast<int>(DMan->CardTable.size()) : 0;
        // Without a choice of the user's, a card asks in the language learnt
        // (language 2) and answers in the one known (language 1), as an open sets it.
        const int language1 = DMan ? LanguageCode(DMan->Header.Language1) : -1;
        const int language2 = DMan ? LanguageCode(DMan->Header.Language2) : -1;
        const int question = Languages.NewCardQuestionLanguage();
        const int answer = Languages.NewCardAnswerLanguage();
        Languages.SetCurrentLanguages(std::int16_t(question >= 0 ? question : language2),
                                      std::int16_t(answer >= 0 ? answer : language1));
    } else {
        EditingExistingCard = 1;
        // From a drill the card is the one being asked.
        if (EditFromTest != 0 && Zkouseni && ValidCard(Zkouseni->FrontIndex()))
            EditedCardIndex = Zkouseni->FrontIndex();
        if (ValidCard(EditedCardIndex)) {
            const TVocabulary& card = DMan->CardTable[static_cast<std::size_t>(EditedCardIndex)];
            ShowStoredText(CardEdit.MCesky, card.Question);
            ShowStoredText(CardEdit.MAnglicky, card.Answer);
            EditorState[0] = (card.LearningState & 1) == 0 ? 1 : 0;
            Languages.SetCurrentLanguages(std::int16_t(LanguageCode(card.QuestionLanguage)),
                                          std::int16_t(LanguageCode(card.AnswerLanguage)));
        }
    }
    if (BoxVocabulary)
        NaplnJazykyPrimo(true, Languages.CurrentQuestionLanguage(), Languages.CurrentAnswerLanguage());
    TestStart.PouzitVDT()->setChecked(EditorState[0] != 0);
    ShowDailySwitch(TestStart.PouzitVDT(), EditorState[0] != 0);
    CardEdit.MCesky->setFocus();
}

void TFEditor::ConnectCardEdit()
{
    const TCardEditScreen& e = CardEdit;
    connect(e.Vlozit, &TSmoothButton::clicked, this, [this] { VlozitClick(); });
    connect(e.VlozitKop, &QPushButton::clicked, this, [this] { VlozitKopClick(); });
    connect(e.VlozitRev, &QPushButton::clicked, this, [this] { VlozitRevClick(); });
    connect(e.UlozeniSl, &TSmoothButton::clicked, this, [this] { UlozeniSlClick(); });
    connect(e.Bstorno, &TSmoothButton::clicked, this, [this] { BstornoClick(); });
    connect(e.BSmaz, &TSmoothButton::clicked, this, [this] { BSmazClick(); });
    connect(TestStart.PouzitVDT(), &QPushButton::clicked, this, [this] { PouzitVDTClick(); });
    TestStart.PouzitVDT()->setCheckable(true);
    TestStart.PouzitVDT()->installEventFilter(new DailySwitchHover(this));
    e.Koprovat1->setText(UiTexts::MemoCopy);
    e.Vloit1->setText(UiTexts::MemoPaste);
    e.Oznaitve1->setText(UiTexts::MemoSelectAll);
    e.Oznaitve1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(e.Koprovat1, &QAction::triggered, this, [this] { Koprovat1Click(); });
    connect(e.Vloit1, &QAction::triggered, this, [this] { Vloit1Click(); });
    connect(e.Oznaitve1, &QAction::triggered, this, [this] { Oznaitve1Click(); });
    for (TARichEdit* memo : {e.MCesky, e.MAnglicky}) {
        memo->setAcceptRichText(false);
        memo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memo, &QWidget::customContextMenuRequested, this,
                [this, memo](const QPoint& at) { CardEdit.MemoMenu->popup(memo->mapToGlobal(at)); });
        connect(memo, &QTextEdit::textChanged, this, [memo] { KeepWithinLimit(memo); });
    }
}

bool TFEditor::LeaveUnsavedCard()
{
    if (!IsCardEditing(Screen))
        return true;
    const QString question = CardEdit.MCesky->toPlainText();
    const QString answer = CardEdit.MAnglicky->toPlainText();
    bool unchanged = question.isEmpty() && answer.isEmpty();
    const int index = EditedCardIndex;
    if (!unchanged && Screen == TEditorScreen::EditCard && index >= 0
        && static_cast<std::size_t>(index) < DMan->CardTable.size()) {
        // Typed and stored texts compared in the form the card table keeps.
        const TVocabulary& stored = DMan->CardTable[static_cast<std::size_t>(index)];
        unchanged = TDMan::StoredCardText(stored.Question) == TDMan::StoredCardText(question)
            && TDMan::StoredCardText(stored.Answer) == TDMan::StoredCardText(answer)
            && (EditorState[0] != 0) == ((stored.LearningState & 1) == 0);
    }
    if (unchanged
        || mq::MessageBox(UiTexts::CardNotSavedLeaveQuestion, UiTexts::CaptionInfo, mq::Buttons::YesNo,
                          mq::Icon::Question)
            == mq::IdYes) {
        NastavVzhled(TEditorScreen::CardList);
        return true;
    }
    Fstrom->SelectRememberedNode();
    return false;
}
