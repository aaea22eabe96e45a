// The drill, screens 4 (self-graded) and 5 (written): the question, the answer,
// the typed-answer check, the grades and the end of a run. Each handler only
// decides the next step; NastavVzhled takes it.
#include "app/editor/UEditor.h"

#include "app/editor/MainWindowParts.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "platform/MSpeech.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/HelpBar.h"
#include "widgets/UCernaBublina.h"

#include <algorithm>
#include <exception>

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// A side is spoken only when the user asked for its language to be spoken always.
void SpeakSide(int language, const QString& text)
{
    // Nothing is spoken when there is no speech object, the language is outside
    // 0..kLanguageCount−1 (including the −1 that SideLanguage returns when there is no card), or
    // that language is not set to always speak.
    if (!Speech || language < 0 || language >= kLanguageCount || TMSpeech::AlwaysSpeak(language) != 1)
        return;
    QString engine;
    std::uint8_t notInstalled = 0;
    // With no engine for the language the side stays silent. The notInstalled result is not
    // consulted here.
    if (!Speech->EngineForLanguage(std::int16_t(language), engine, notInstalled))
        return;
    try {
        Speech->SelectEngine(engine);
        Speech->SetText(text);
        Speech->Speak();
    } catch (const std::exception&) {
        // A drill goes on without its voice.
    }
}

} // namespace

// Keys and clicks of the drill's controls.
class TFEditor::DrillKeys : public QObject {
public:
    // The filter is parented to the editor, so Qt deletes it together with the editor.
    explicit DrillKeys(TFEditor* editor) : QObject(editor), e_(editor) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Key(QObject* watched, QKeyEvent* key);
    bool Mouse(QObject* watched, QEvent* event);
    void Hover(QObject* watched, bool entered);
    TFEditor* e_;
    // The help text saved when the pointer enters a card box; it is restored when the pointer
    // leaves.
    QString helpBeforeHover_;
};

bool TFEditor::DrillKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Outside the two drill screens every event passes through untouched, even though the filter
    // stays installed.
    if (e_->Screen != TEditorScreen::SelfGradedDrill && e_->Screen != TEditorScreen::WrittenDrill)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return Key(watched, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return Mouse(watched, event);
    case QEvent::Enter:
    case QEvent::Leave:
        // Enter and Leave are only observed and never consumed, so the widgets still get their own
        // hover handling.
        Hover(watched, event->type() == QEvent::Enter);
        return false;
    default:
        return false;
    }
}

void TFEditor::DrillKeys::Hover(QObject* watched, bool entered)
{
    TDrillScreen& d = e_->Drill;
    // The three arrays line up: grade button i, its balloon and the key text shown in it.
    TSmoothButton* const grades[3] = {d.BZnalost1(), d.BZnalost2(), d.BZnalost3()};
    TCernaBublina* const balloons[3] = {BalloonKey1, BalloonKey2, BalloonKey3};
    const QString keys[3] = {UiTexts::PressKey1Now, UiTexts::PressKey2Now, UiTexts::PressKey3Now};
    for (int i = 0; i < 3; ++i) {
        if (watched != grades[i] || !balloons[i])
            continue;
        if (!entered) {
            // Leaving a grade button always releases its balloon, whatever the hint settings are.
            balloons[i]->Release();
            return;
        }
        // Once the user has graded a few cards, the keys are worth a word.
        if (EditorSettings.HintBalloons == 0 || !Reklama || Reklama->RunCounter < 8)
            return;
        // The balloon points at the button's horizontal centre, 10 px below its top edge, in
        // screen coordinates.
        const QPoint tip = grades[i]->mapToGlobal(QPoint(grades[i]->width() / 2, 10));
        try {
            balloons[i]->Place(tip.x(), tip.y(), -1, UiTexts::KeyboardGradingHint + QLatin1Char('\r') + keys[i], 0,
                               true);
            balloons[i]->Appear();
        } catch (const std::exception&) {
            // Without its border picture the balloon is simply not shown.
        }
        return;
    }
    if (watched == d.PrepinaciTlacImag()) {
        // The switch offers the other method: its help text and hover picture.
        const bool written = e_->Screen == TEditorScreen::WrittenDrill;
        // Passing `entered` swaps the switch picture for its hover version and back again.
        e_->MetodaprepinaciTl(written, entered);
        if (entered)
            mq::HelpBar(written ? UiTexts::TypeTheAnswersHelp : UiTexts::ShowAnswerAfterClickHelp);
        else
            mq::HelpBar(Loc->HelpText);
        return;
    }
    // The filter watches viewports because a QTextEdit receives its mouse and hover events on its
    // viewport.
    const bool box =
        watched == d.MZKC()->viewport() || watched == d.MZKA()->viewport() || watched == d.MPisZKC()->viewport();
    if (!box)
        return;
    if (entered) {
        helpBeforeHover_ = Loc->HelpText;
        mq::HelpBar(UiTexts::DoubleClickToEditCard);
    } else {
        mq::HelpBar(helpBeforeHover_);
    }
}

bool TFEditor::DrillKeys::Key(QObject* watched, QKeyEvent* key)
{
    TDrillScreen& d = e_->Drill;
    // A key that arrives while a switch runs (a box shown inside it) would
    // grade a card that is not on screen.
    if (e_->ScreenSwitchDone == 0)
        return true;
    // Auto-repeat is swallowed, so a held key grades or confirms only once.
    if (key->isAutoRepeat())
        return true;
    const TEditorScreen screen = e_->Screen;
    const TTestStep step = e_->SubMode;
    if (watched == d.MPisZKA()) {
        // In the typing box only Return/Enter is handled; all other keys reach the box so the user
        // can type.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (d.BtnPotvrdOdpoved()->isEnabled() && step <= TTestStep::Question)
            e_->BtnPotvrdOdpovedClick();
        // Enter is consumed even when confirming is not allowed, so it never adds a line break to
        // the typed answer.
        return true;
    }
    const bool answerShown = (screen == TEditorScreen::SelfGradedDrill && step == TTestStep::Answer)
        || (screen == TEditorScreen::WrittenDrill && (step == TTestStep::Right || step == TTestStep::Wrong));
    const QString text = key->text().toLower();
    if (answerShown && text.size() == 1) {
        // "1", "2" and "3" give grades 1–3, and failing those "a", "b" and "c" do. Anything else
        // gives 0. For "b": "123".indexOf gives −1, so the first term is 0; "abc".indexOf then
        // gives 1, and the grade is 2. The text was lowered, so "B" works too.
        const int grade = QStringLiteral("123").indexOf(text) + 1 ? QStringLiteral("123").indexOf(text) + 1
                                                                  : QStringLiteral("abc").indexOf(text) + 1;
        if (grade >= 1) {
            e_->BZnalostClick(grade);
            return true;
        }
    }
    // Escape is left to the watched widget and the window.
    if (key->key() == Qt::Key_Escape)
        return false;
    if (watched == d.BtnZobrazOdpoved()
        || ((watched == d.MZKC() || watched == d.MZKA() || watched == e_) && !text.isEmpty())) {
        if (screen == TEditorScreen::SelfGradedDrill && step <= TTestStep::Question) {
            // Before the answer is shown, such a key reveals it. A key with no text (on the
            // show-answer button) counts as a space.
            e_->FormKeyPress(text.isEmpty() ? QChar(' ') : text[0]);
            return true;
        }
        // After the answer is shown, these keys are consumed only on the show-answer button.
        return watched == d.BtnZobrazOdpoved();
    }
    // Apart from Escape and the grade keys, any key that reaches these buttons triggers their
    // command.
    if (watched == d.BtnPotvrdOdpoved()) {
        e_->BtnPotvrdOdpovedClick();
        return true;
    }
    if (watched == d.PrepniTypZkouseni()) {
        e_->PrepniTypZkouseniClick();
        return true;
    }
    if (watched == d.VypniPisemneZkouseni()) {
        e_->VypniPisemneZkouseniClick();
        return true;
    }
    if (watched == d.Pokracuj()) {
        e_->PokracujClick();
        return true;
    }
    return false;
}

bool TFEditor::DrillKeys::Mouse(QObject* watched, QEvent* event)
{
    TDrillScreen& d = e_->Drill;
    // The question boxes of both methods share the same mouse handling.
    const bool question = watched == d.MZKC()->viewport() || watched == d.MPisZKC()->viewport();
    if (event->type() == QEvent::MouseButtonDblClick && question) {
        e_->EditFromDrill();
        return true;
    }
    if (watched == d.PrepinaciTlacImag() && event->type() == QEvent::MouseButtonPress) {
        e_->PrepinaciTlacImagClick();
        return true;
    }
    // Single clicks only move focus to the step's control, and the event still reaches the box. A
    // double click on the answer or typing box also lands here.
    if (question)
        e_->QuestionBoxClick();
    else if (watched == d.MZKA()->viewport())
        e_->AnswerBoxClick();
    else if (watched == d.MPisZKA()->viewport())
        e_->TypingBoxClick();
    return false;
}

void TFEditor::SetUpDrill()
{
    Drill.SetUp(StatusBar1);

    connect(Drill.BtnZobrazOdpoved(), &TSmoothButton::clicked, this, [this] { BtnZobrazOdpovedClick(); });
    connect(Drill.BtnPotvrdOdpoved(), &TSmoothButton::clicked, this, [this] { BtnPotvrdOdpovedClick(); });
    connect(Drill.BZnalost1(), &TSmoothButton::clicked, this, [this] { BZnalostClick(1); });
    connect(Drill.BZnalost2(), &TSmoothButton::clicked, this, [this] { BZnalostClick(2); });
    connect(Drill.BZnalost3(), &TSmoothButton::clicked, this, [this] { BZnalostClick(3); });
    connect(Drill.Pokracuj(), &QPushButton::clicked, this, [this] { PokracujClick(); });
    connect(Drill.ButPokracovat(), &QPushButton::clicked, this, [this] { ButPokracovatClick(); });
    connect(Drill.Zpet(), &QPushButton::clicked, this, [this] { ZpetClick(); });
    connect(Drill.UkonciZk(), &QPushButton::clicked, this, [this] { UkonciZkClick(); });
    connect(Drill.PrepniTypZkouseni(), &TSmoothButton::clicked, this, [this] { PrepniTypZkouseniClick(); });
    connect(Drill.VypniPisemneZkouseni(), &TSmoothButton::clicked, this, [this] { VypniPisemneZkouseniClick(); });

    drillKeys_ = new DrillKeys(this);
    // The filter also sits on the editor itself, which lets keys typed anywhere on the form reveal
    // the answer (watched == e_ in Key).
    for (QObject* o : std::initializer_list<QObject*>{
             this, Drill.MZKC(), Drill.MZKA(), Drill.MPisZKA(), Drill.BtnZobrazOdpoved(), Drill.BtnPotvrdOdpoved(),
             Drill.BZnalost1(), Drill.BZnalost2(), Drill.BZnalost3(), Drill.PrepniTypZkouseni(),
             Drill.VypniPisemneZkouseni(), Drill.Pokracuj(), Drill.PrepinaciTlacImag(), Drill.MZKC()->viewport(),
             Drill.MZKA()->viewport(), Drill.MPisZKC()->viewport(), Drill.MPisZKA()->viewport()})
        o->installEventFilter(drillKeys_);
    // The learning bar goes to the paint engine only when one exists.
    if (PaintEngine)
        PaintEngine->Controls().LearningBar = Drill.DrillBar();
}

// --- sides and speech

QString TFEditor::SideText(int side) const
{
    const TVocabulary* card = Zkouseni ? Zkouseni->FrontCard() : nullptr;
    if (!card)
        return {};
    // The sides swap when Switch is 1 and no daily practice is running. With Switch 1 outside
    // daily practice, side 1 returns the card's Answer.
    const bool swap = TestOptions.Switch == 1 && DailyPracticeRunning == 0;
    const bool question = (side == 1) != swap;
    // Pilcrows stored in the card become real line breaks for display and speech.
    return TDMan::PilcrowToLineBreaks(question ? card->Question : card->Answer);
}

int TFEditor::SideLanguage(int side) const
{
    const TVocabulary* card = Zkouseni ? Zkouseni->FrontCard() : nullptr;
    // Returns −1 without a card, which SpeakSide treats as "stay silent".
    if (!card)
        return -1;
    const bool swap = TestOptions.Switch == 1 && DailyPracticeRunning == 0;
    return (side == 1) != swap ? card->QuestionLanguage : card->AnswerLanguage;
}

void TFEditor::SpeakQuestion()
{
    // A nonzero CentreText silences the question, for example during the method switch in
    // PrepinaciTlacImagClick.
    if (CentreText)
        return;
    SpeakSide(SideLanguage(1), SideText(1));
    // SpeakAgain asks for one repeat; it is cleared before the second utterance.
    if (SpeakAgain) {
        SpeakAgain = 0;
        SpeakSide(SideLanguage(1), SideText(1));
    }
}

void TFEditor::SpeakAnswer()
{
    // Nothing is spoken while the overlay panel covers the drill.
    if (MainWindowParts.PrekryvaciPanel->isVisible())
        return;
    SpeakSide(SideLanguage(2), SideText(2));
}

// --- the steps

void TFEditor::FocusIfVisible(QWidget* control)
{
    // Focus is given only when both the control and the main window are visible.
    if (control->isVisible() && MainWindowParts.Window->isVisible())
        control->setFocus();
}

void TFEditor::DrillLayout(bool answerShown, bool written)
{
    QTextEdit* question = written ? Drill.MPisZKC() : Drill.MZKC();
    // Both methods share this layout code; only which pair of boxes is used differs.
    QTextEdit* answer = written ? static_cast<QTextEdit*>(Drill.MPisZKA()) : Drill.MZKA();
    if (SkinInUse()) {
        // The card's figures at the form's foot, where the card editor may
        // have moved them.
        const int line = StatusBar1->sizeHint().height();
        // The status bar is pinned across the form's full width at its bottom.
        StatusBar1->setGeometry(0, height() - line, width(), line);
        PaintEngine->LayoutLearning(answerShown, written);
        // What the learning bar does not hold (continue, back) stands at the
        // work form's bottom right, never over the question.
        Drill.DrillBar()->setGeometry(width() - 230, height() - 50, 220, 44);
    } else {
        // Without the skin the boxes share the form: question, answer, the bar.
        const int w = width() - 20;
        // For a height of 600 and a 20 px status bar: barTop = 530. Each box is (530−30)/2 = 250
        // high; the question starts at y 10 and the answer at y 270. The bar sits at y 530.
        const int barTop = height() - StatusBar1->sizeHint().height() - 50;
        question->setGeometry(10, 10, w, (barTop - 30) / 2);
        answer->setGeometry(10, 20 + (barTop - 30) / 2, w, (barTop - 30) / 2);
        Drill.DrillBar()->setGeometry(10, barTop, w, 44);
    }
    // The boxes of the other method were hidden when it was left.
    for (QWidget* box : std::initializer_list<QWidget*>{Drill.MZKC(), Drill.MZKA(), Drill.MPisZKC(), Drill.MPisZKA()})
        box->setVisible(box == question || (box == answer && (answerShown || written)));
    if (SkinInUse())
        return; // the bar shows with what it holds (TDrillScreen::ShowBar)
    Drill.DrillBar()->show();
    Drill.DrillBar()->raise();
}

bool TFEditor::ShowFront(bool written)
{
    // Without a front card the run ends, and false tells the caller to stop building the question
    // step.
    if (!Zkouseni || !Zkouseni->FrontCard()) {
        EndOfRun();
        return false;
    }
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    Zkouseni->ComputeNextDueDays(i1, i2, i3);
    PaintEngine->SetGradeIntervals(i1, i2);
    PaintEngine->DrawButtonCaptions();
    TFrontSummary summary;
    Zkouseni->FrontSummary(summary);
    Drill.ShowFigures(written ? TEditorScreen::WrittenDrill : TEditorScreen::SelfGradedDrill, SubMode, summary);
    EditedCardIndex = Zkouseni->FrontIndex();
    // CentreText is raised only while the question text is written; SpeakQuestion later sees it
    // back at 0.
    CentreText = 1;
    (written ? Drill.MPisZKC() : Drill.MZKC())->setPlainText(SideText(1));
    CentreText = 0;
    NaplnJazyky(true, EditedCardIndex);
    SpeakQuestion();
    return true;
}

void TFEditor::DrillSelfGraded(TTestStep subMode)
{
    switch (subMode) {
    case TTestStep::First:
    case TTestStep::Question:
        // The previous answer is cleared so it never shows under the new question.
        Drill.MZKA()->clear();
        DrillLayout(false, false);
        Drill.ShowBar({Drill.BtnZobrazOdpoved(), Drill.PrepniTypZkouseni()}, SkinInUse());
        MetodaprepinaciTl(false);
        Loc->HelpText = UiTexts::HelpTryToRecall;
        mq::HelpBar(Loc->HelpText);
        // When the run ended, EndOfRun has already switched screens, so the show-answer button is
        // left as it is.
        if (!ShowFront(false))
            return;
        Drill.BtnZobrazOdpoved()->setEnabled(true);
        FocusIfVisible(Drill.BtnZobrazOdpoved());
        break;
    case TTestStep::Answer: {
        // During an advertisement run the poll step replaces the answer.
        if (AdvertisementRun) {
            ShowPollStep();
            break;
        }
        // Coming from the written drill ("Don't type answers") the question
        // box still holds the card last asked here: the answer goes under its own question.
        if (Drill.MZKC()->toPlainText() != SideText(1)) {
            CentreText = 1;
            Drill.MZKC()->setPlainText(SideText(1));
            CentreText = 0;
            NaplnJazyky(true, EditedCardIndex);
        }
        DrillLayout(true, false);
        Drill.ShowBar({Drill.BZnalost1(), Drill.BZnalost2(), Drill.BZnalost3()}, SkinInUse());
        TFrontSummary summary;
        Zkouseni->FrontSummary(summary);
        Drill.ShowFigures(TEditorScreen::SelfGradedDrill, TTestStep::Answer, summary);
        Drill.MZKA()->setPlainText(SideText(2));
        Loc->HelpText = UiTexts::HelpGradeYourself;
        mq::HelpBar(Loc->HelpText);
        TSmoothButton* grades[3] = {Drill.BZnalost1(), Drill.BZnalost2(), Drill.BZnalost3()};
        // Focus goes to the last pressed grade button. Any value outside 1–3, such as 0, selects
        // grade 1.
        FocusIfVisible(
            grades[Drill.LastGradeButton() >= 1 && Drill.LastGradeButton() <= 3 ? Drill.LastGradeButton() - 1 : 0]);
        SpeakAnswer();
        break;
    }
    case TTestStep::Graded:
        GradeStep(TEditorScreen::SelfGradedDrill);
        break;
    default:
        break;
    }
}

void TFEditor::DrillWritten(TTestStep subMode)
{
    switch (subMode) {
    case TTestStep::First:
    case TTestStep::Question:
        Loc->HelpText = UiTexts::HelpWriteTheAnswer;
        mq::HelpBar(Loc->HelpText);
        Drill.MPisZKA()->setFont(EditorFonts[2].toQFont());
        Drill.MPisZKA()->setTextColor(mq::ColorToQColor(EditorFonts[2].Color));
        // The placeholder is selected, so the first typed key replaces it.
        Drill.MPisZKA()->setPlainText(QStringLiteral(" ... "));
        Drill.MPisZKA()->selectAll();
        Drill.MPisZKA()->setReadOnly(false);
        DrillLayout(false, true);
        Drill.ShowBar({Drill.BtnPotvrdOdpoved(), Drill.VypniPisemneZkouseni()}, SkinInUse());
        MetodaprepinaciTl(true);
        Drill.BtnPotvrdOdpoved()->setEnabled(true);
        FocusIfVisible(Drill.MPisZKA());
        ShowFront(true);
        break;
    case TTestStep::Answer: {
        TypedAnswer = Drill.MPisZKA()->toPlainText();
        // A result of 1 leads to Right and anything else to Wrong. NastavVzhled re-enters this
        // function with that step before SpeakAnswer runs.
        const int result = TZkouseni::CheckTypedAnswer(TypedAnswer, SideText(2));
        // The typed answer is locked once it has been checked.
        Drill.MPisZKA()->setReadOnly(true);
        NastavVzhled(TEditorScreen::WrittenDrill, result == 1 ? TTestStep::Right : TTestStep::Wrong);
        SpeakAnswer();
        break;
    }
    case TTestStep::Right: {
        if (AdvertisementRun) {
            ShowPollStep();
            break;
        }
        TFrontSummary summary;
        Zkouseni->FrontSummary(summary);
        Drill.ShowFigures(TEditorScreen::WrittenDrill, TTestStep::Right, summary);
        DrillLayout(true, true);
        // The answer may be typed again before a grade is given.
        Drill.ShowBar({Drill.BZnalost1(), Drill.BZnalost2(), Drill.BZnalost3(), Drill.Zpet()}, SkinInUse());
        FocusIfVisible(Drill.BZnalost1());
        // Cleared so that GradeStep does not redraw a wrong answer for a right one.
        WrongFlag = 0;
        break;
    }
    case TTestStep::Wrong: {
        if (AdvertisementRun) {
            ShowPollStep();
            break;
        }
        Loc->HelpText = UiTexts::HelpApproveGrade;
        mq::HelpBar(Loc->HelpText);
        ShowWrongAnswer();
        WrongFlag = 1;
        TFrontSummary summary;
        Zkouseni->FrontSummary(summary);
        Drill.ShowFigures(TEditorScreen::WrittenDrill, TTestStep::Wrong, summary);
        DrillLayout(true, true);
        // The answer may be typed again before a grade is given.
        Drill.ShowBar({Drill.BZnalost1(), Drill.BZnalost2(), Drill.BZnalost3(), Drill.Zpet()}, SkinInUse());
        // After a wrong answer, focus goes to grade 3.
        FocusIfVisible(Drill.BZnalost3());
        break;
    }
    // Refresh only lays the boxes out again; the text and bar stay as they are.
    case TTestStep::Refresh:
        DrillLayout(true, true);
        break;
    case TTestStep::Graded:
        GradeStep(TEditorScreen::WrittenDrill);
        break;
    default:
        break;
    }
}

// The look of a font for a part of the typed-answer box. Its size is left to
// the box while it is the box's own, so that a small window can make the
// whole text smaller at once.
static QTextCharFormat TypedAnswerFormat(const mq::TFont& look, const QFont& box)
{
    const QFont font = look.toQFont();
    QFont specified;
    specified.setFamilies(font.families());
    specified.setWeight(font.weight());
    specified.setItalic(font.italic());
    specified.setUnderline(font.underline());
    specified.setStrikeOut(font.strikeOut());
    // With a 12 pt look on a 12 pt box no size is set, so the box's size applies. A 14 pt look
    // sets 14 pt. A look with no point size (pointSizeF ≤ 0) uses its pixel size.
    if (font.pointSizeF() != box.pointSizeF() || font.pixelSize() != box.pixelSize()) {
        if (font.pointSizeF() > 0)
            specified.setPointSizeF(font.pointSizeF());
        else
            specified.setPixelSize(font.pixelSize());
    }
    QTextCharFormat format;
    // FontPropertiesSpecifiedOnly applies only the properties set on `specified`, so an unset size
    // is inherited from the box.
    format.setFont(specified, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(mq::ColorToQColor(look.Color));
    return format;
}

// The typed text over the right answer: the mistake in the testing-wrong
// font, the answer in the testing font.
void TFEditor::ShowWrongAnswer()
{
    QTextEdit* box = Drill.MPisZKA();
    // The previous content is cleared, so the typed text and the answer are written exactly once.
    box->clear();
    const QFont boxFont = EditorFonts[2].toQFont(); // the testing font the box is given
    QTextCursor cursor(box->document());
    const QTextCharFormat wrong = TypedAnswerFormat(EditorFonts[3], boxFont);
    cursor.insertText(TypedAnswer, wrong);
    QTextCharFormat right = TypedAnswerFormat(EditorFonts[2], boxFont);
    right.setFontWeight(QFont::Bold);
    // The right answer goes on a new line, in bold.
    cursor.insertText(QStringLiteral("\n") + SideText(2), right);
}

void TFEditor::GradeStep(TEditorScreen screen)
{
    const bool written = screen == TEditorScreen::WrittenDrill;
    // Unless ZTretiObr is 1 or the method's ContinueAfterGrade flag is set, the grade is applied
    // at once and the next question follows. Otherwise a preview waits for Continue or Back.
    if (EditorSettings.ZTretiObr != 1 && ContinueAfterGrade[written ? 1 : 0] == 0) {
        ApplyGradeAndDrop();
        NastavVzhled(screen, TTestStep::Question);
        return;
    }
    if (screen == TEditorScreen::WrittenDrill && WrongFlag)
        ShowWrongAnswer();
    TFrontSummary preview;
    // The figures change only when the preview succeeds; otherwise the previous figures stay.
    if (Zkouseni->PreviewGrade(Drill.CurrentGrade(), preview))
        Drill.ShowFigures(screen, TTestStep::Graded, preview);
    // Nothing is applied before Continue: back leads to another grade.
    Drill.ShowBar({Drill.Pokracuj(), Drill.Zpet()}, SkinInUse());
    FocusIfVisible(Drill.Pokracuj());
}

void TFEditor::ApplyGradeAndDrop()
{
    const int index = Zkouseni->FrontIndex();
    const int today = mq::Today();
    auto due = [&] {
        // An index outside the card table counts as not due.
        return index >= 0 && std::size_t(index) < DMan->CardTable.size()
            && TDMan::IsDue(DMan->CardTable[std::size_t(index)], today);
    };
    const bool dueBefore = due();
    // Order matters: usage is counted, then the grade is applied, the card is dropped, the run is
    // counted and the drill is told, in that order.
    Reklama->CountUsage(TestType, DailyPracticeRunning != 0);
    Zkouseni->Grade(Drill.CurrentGrade());
    Zkouseni->DropFront();
    Reklama->CountRun();
    Drill.Applied();
    // Counted after the grade: the card just graded may no longer be due. Only
    // that card changed, so the count moves by what it did; a full count of a
    // large database would cost more than the rest of the step.
    DueTodayCount += int(due()) - int(dueBefore);
}

void TFEditor::EndOfRun()
{
    const bool daily = DailyPracticeRunning != 0;
    if (daily) {
        // Daily practice and its due count are reset before the screen switch.
        DailyPracticeRunning = 0;
        DueTodayCount = 0;
    }
    const TEditorScreen screen = Screen;
    // The test choice screen is shown first, so the message box appears over it.
    NastavVzhled(TEditorScreen::TestPick);
    QString text;
    if (daily)
        text = Drill.GradedCount() > 0 || screen == TEditorScreen::WrittenDrill ? UiTexts::EndDailyTrainingDone
                                                                                : QString();
    else if (Drill.GradedCount() > 0)
        text = UiTexts::EndAllPerused;
    else
        text = TestType == 3 ? UiTexts::EndNoCardsInRange
            : TestType == 2  ? UiTexts::EndNoLearntCards
                             : UiTexts::EndNoNewCards;
    if (text.isEmpty())
        return;
    // The box stands inside a switch: no key may grade behind it.
    ScreenSwitchDone = 0;
    mq::MessageBox(text, UiTexts::CaptionInfo);
    ScreenSwitchDone = 1;
}

// --- handlers

void TFEditor::BtnZobrazOdpovedClick()
{
    // Ignored during a screen switch and once the answer is already shown.
    if (ScreenSwitchDone == 0 || SubMode > TTestStep::Question)
        return;
    if (Screen == TEditorScreen::SelfGradedDrill)
        NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
    else if (Screen == TEditorScreen::WrittenDrill)
        NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Answer);
}

void TFEditor::FormKeyPress(QChar)
{
    if (Screen == TEditorScreen::SelfGradedDrill && SubMode <= TTestStep::Question) {
        // Reveals the answer whatever key was pressed; the character is not used.
        NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
        if (Drill.BZnalost1()->isVisible())
            FocusIfVisible(Drill.BZnalost1());
    }
}

void TFEditor::BtnPotvrdOdpovedClick()
{
    if (ScreenSwitchDone == 0 || Screen != TEditorScreen::WrittenDrill || SubMode > TTestStep::Question)
        return;
    NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Answer);
}

void TFEditor::BZnalostClick(int grade)
{
    if (ScreenSwitchDone == 0 || grade < 1 || grade > 3)
        return;
    // In the written drill every step from Answer on counts except Graded, in TTestStep's order.
    const bool shown = (Screen == TEditorScreen::SelfGradedDrill && SubMode == TTestStep::Answer)
        || (Screen == TEditorScreen::WrittenDrill && SubMode >= TTestStep::Answer && SubMode != TTestStep::Graded);
    if (!shown)
        return;
    // The grade is recorded, then logged, then the Graded step runs GradeStep, which reads it back
    // from CurrentGrade.
    Drill.Pressed(grade);
    znamkovaniJ(grade);
    NastavVzhled(Screen, TTestStep::Graded);
}

void TFEditor::znamkovaniJ(int grade)
{
    // Grades 1–3 append "A", "B" or "C". The grade's own sum grows by the grade, so grade 3 adds 3
    // to GradeSum3. The caller keeps the grade within 1–3.
    Reklama->GradeLog += QChar(u'A' + (grade - 1));
    std::uint32_t* sums[3] = {&Reklama->GradeSum1, &Reklama->GradeSum2, &Reklama->GradeSum3};
    *sums[grade - 1] += std::uint32_t(grade);
}

void TFEditor::PokracujClick()
{
    if (ScreenSwitchDone == 0 || SubMode != TTestStep::Graded
        || (Screen != TEditorScreen::SelfGradedDrill && Screen != TEditorScreen::WrittenDrill))
        return;
    // Continue applies the grade that GradeStep only previewed.
    ApplyGradeAndDrop();
    NastavVzhled(Screen, TTestStep::Question);
}

void TFEditor::ButPokracovatClick()
{
    if (Screen == TEditorScreen::WrittenDrill)
        NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Question);
}

void TFEditor::ZpetClick()
{
    // Back returns the written drill to typing and the self-graded drill to grading again.
    if (Screen == TEditorScreen::WrittenDrill)
        NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Question);
    else if (Screen == TEditorScreen::SelfGradedDrill)
        NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
}

void TFEditor::prepinaciTClick()
{
    if (Screen != TEditorScreen::SelfGradedDrill && Screen != TEditorScreen::WrittenDrill)
        return;
    // Switches to the other method. The target step is Question if the run has reached it,
    // otherwise First.
    NastavVzhled(Screen == TEditorScreen::SelfGradedDrill ? TEditorScreen::WrittenDrill
                                                          : TEditorScreen::SelfGradedDrill,
                 SubMode >= TTestStep::Question ? TTestStep::Question : TTestStep::First);
}

void TFEditor::PrepinaciTlacImagClick()
{
    if (Screen != TEditorScreen::SelfGradedDrill && Screen != TEditorScreen::WrittenDrill)
        return;
    const bool toWritten = Screen == TEditorScreen::SelfGradedDrill;
    // Only when going to the written drill mid-run is the typed question box collapsed and the
    // question kept silent during the switch.
    if (toWritten && SubMode >= TTestStep::Question && BoxVocabulary) {
        BoxVocabulary->CollapseMemo(Drill.MPisZKC());
        CentreText = 1;
    }
    prepinaciTClick();
    // Reset whatever branch was taken.
    CentreText = 0;
    // The picture shows the method now in use.
    MetodaprepinaciTl(Screen == TEditorScreen::WrittenDrill);
    // After the switch, which writes its own help.
    Loc->HelpText = toWritten ? UiTexts::ShowAnswerAfterClickHelp : UiTexts::TypeTheAnswersHelp;
    mq::HelpBar(Loc->HelpText);
}

void TFEditor::MetodaprepinaciTl(bool written, bool hovered)
{
    const QString name = written ? QStringLiteral("prepinaciTPis") : QStringLiteral("prepinaciTPalice");
    // For example, hovering in the written drill loads "images/navigacni/prepinaciTPisMouse.bmp".
    const QImage image = LoadSkinPicture(QStringLiteral("images/navigacni/") + name
                                         + (hovered ? QStringLiteral("Mouse.bmp") : QStringLiteral(".bmp")));
    // If the picture is missing, the current picture stays.
    if (!image.isNull())
        Drill.PrepinaciTlacImag()->setPixmap(QPixmap::fromImage(image));
}

void TFEditor::PrepniTypZkouseniClick()
{
    if (Screen == TEditorScreen::SelfGradedDrill)
        NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Question);
}

void TFEditor::VypniPisemneZkouseniClick()
{
    // Leaving the written drill goes straight to the self-graded answer of the same card.
    if (Screen == TEditorScreen::WrittenDrill)
        NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
}

void TFEditor::QuestionBoxClick()
{
    if (Screen == TEditorScreen::SelfGradedDrill)
        FocusIfVisible(SubMode == TTestStep::Question ? static_cast<QWidget*>(Drill.BtnZobrazOdpoved())
                                                      : Drill.BZnalost1());
    else if (Screen == TEditorScreen::WrittenDrill) {
        // Steps other than these four give no target, and focus stays where it is.
        QWidget* target = SubMode == TTestStep::Question ? static_cast<QWidget*>(Drill.MPisZKA())
            : SubMode == TTestStep::Right                ? static_cast<QWidget*>(Drill.BZnalost1())
            : SubMode == TTestStep::Wrong                ? static_cast<QWidget*>(Drill.BZnalost3())
            : SubMode == TTestStep::Graded               ? static_cast<QWidget*>(Drill.Pokracuj())
                                                         : nullptr;
        if (target)
            FocusIfVisible(target);
    }
}

void TFEditor::AnswerBoxClick()
{
    if (Screen != TEditorScreen::SelfGradedDrill)
        return;
    if (SubMode == TTestStep::Question)
        FocusIfVisible(Drill.BtnZobrazOdpoved());
    else if (SubMode == TTestStep::Answer)
        FocusIfVisible(Reklama && Reklama->AdsEnabled == 1 && PollPanel->POKRACUJPOREKLAME()->isVisible()
                           ? static_cast<QWidget*>(PollPanel->POKRACUJPOREKLAME())
                           : Drill.BZnalost1());
    else if (SubMode == TTestStep::Graded)
        FocusIfVisible(Drill.Pokracuj());
}

void TFEditor::TypingBoxClick()
{
    if (Screen == TEditorScreen::WrittenDrill && SubMode == TTestStep::Question)
        FocusIfVisible(Drill.MPisZKA());
}

void TFEditor::Editujslovicko1Click()
{
    // In the card list this simply edits the list's card.
    if (Screen == TEditorScreen::CardList) {
        SeznamEditujClick();
        return;
    }
    if ((Screen != TEditorScreen::SelfGradedDrill && Screen != TEditorScreen::WrittenDrill) || !Zkouseni
        || !Zkouseni->FrontCard())
        return;
    // The drill's boxes and its items of the layout give way to the card editor;
    // the editor's layout registers its own.
    for (QWidget* question : {static_cast<QWidget*>(Drill.MZKC()), static_cast<QWidget*>(Drill.MPisZKC())})
        question->hide();
    if (BoxVocabulary) {
        BoxVocabulary->DeactivateAll();
        BoxVocabulary->ShowBoxes();
    }
    if (PaintEngine)
        PaintEngine->BeginLayout();
    EditFromDrill();
}

void TFEditor::Smazslovicko1Click()
{
    switch (Screen) {
    case TEditorScreen::CardList:
    case TEditorScreen::SyncReview:
        SeznamSmazClick();
        return;
    case TEditorScreen::EditCard:
        BSmazClick();
        return;
    case TEditorScreen::SelfGradedDrill:
    case TEditorScreen::WrittenDrill:
        // The card being asked, never the hidden list's selection.
        if (!Zkouseni || !Zkouseni->FrontCard() || !ConfirmCardDelete())
            return;
        // DeleteAskedCard gets 1 from the self-graded drill and 2 from the written drill.
        DeleteAskedCard(Screen == TEditorScreen::SelfGradedDrill ? 1 : 2);
        return;
    default:
        return;
    }
}

void TFEditor::EditFromDrill()
{
    if ((Screen != TEditorScreen::SelfGradedDrill && Screen != TEditorScreen::WrittenDrill) || !Zkouseni
        || !Zkouseni->FrontCard())
        return;
    // The card being asked is edited; Done or Ok returns to the drill.
    Zkouseni->WriteBackFront();
    EditFromTest = TestMethod;
    EditFromSubMode = SubMode;
    // ReturnMode is 3 from the self-graded drill and 5 from the written drill. EditFromTest and
    // EditFromSubMode keep the method and step to come back to.
    ReturnMode = Screen == TEditorScreen::SelfGradedDrill ? 3 : 5;
    EditedCardIndex = Zkouseni->FrontIndex();
    NastavVzhled(TEditorScreen::EditCard);
    // Focus is set after the screen switch, once the editor's box exists on screen.
    CardEdit.MCesky()->setFocus();
}
