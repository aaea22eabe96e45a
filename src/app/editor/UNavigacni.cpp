/*
 * Runs the navigation bar docked in the main window: six icon labels, kept in the order ICOSeznam,
 * IcoEditace, ICOVyberZk, IcoZk, Icodt, ICOKrizek (modes 1..6), whose skin pictures depend on mode
 * and state. eventFilter turns hover, press and release into a new look. On release of an allowed
 * icon it runs a handler that moves the editor to another screen through NastavVzhled, asking
 * first whether an edited card should be saved. FollowScreen sets caption, visible icons,
 * selection and allowed icons per screen; allowed_, drawn_, selected_ and pressed_ are shared by
 * all drawing. A one-second timer blinks ICOVyberZk and the start button until a flag stops it.
 */
#include "app/editor/UNavigacni.h"
#include "app/session/DatabaseSession.h"

#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/dialogs/UMessageForms.h"
#include "app/editor/EditorSettings.h"
#include "app/editor/MainWindowParts.h"
#include "app/editor/UEditor.h"
#include "app/layout/Upaint.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Paths.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/HelpBar.h"
#include "widgets/ShapeButton.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>

TFNavigacni* FNavigacni = nullptr;

namespace {

// LoadIcon joins a name part (by mode) and a state part into images/navigacni/<name><state>.bmp,
// so mode must be 1..6 and state 0..3.
const char* const kPictureNames[6] = {"seznam", "Edit", "VyberZ", "Zk", "DT", "Krizek"};
const char* const kStateNames[4] = {"Disabled", "Enabled", "Mouse", "Selected"};
constexpr int kIconSize = 34;

// A guard or a close may end early; the overlay never stays up.
struct OverlayScope {
    // Shows the overlay panel while the object lives. The destructor hides it on every way out,
    // early returns included, even when it was not asked to show.
    explicit OverlayScope(bool show)
    {
        if (show && MainWindowParts.Window) {
            MainWindowParts.PrekryvaciPanel->show();
            MainWindowParts.PrekryvaciPanel->raise();
        }
    }
    ~OverlayScope()
    {
        if (MainWindowParts.Window)
            MainWindowParts.PrekryvaciPanel->hide();
    }
};

} // namespace

TFNavigacni::TFNavigacni(QWidget* parent)
    : TForm(parent), Popis(new QLabel(this)), ProgressBar2(new QProgressBar(this)), Image1(new QLabel(this)),
      Timer1(new QTimer(this)), ICOSeznam(new QLabel(this)), IcoEditace(new QLabel(this)), ICOVyberZk(new QLabel(this)),
      IcoZk(new QLabel(this)), Icodt(new QLabel(this)), ICOKrizek(new QLabel(this))
{
    setObjectName(QStringLiteral("FNavigacni"));
    // icons_ keeps the labels in mode order, so index mode-1 matches kPictureNames, allowed_ and
    // drawn_.
    icons_ = {ICOSeznam, IcoEditace, ICOVyberZk, IcoZk, Icodt, ICOKrizek};
    const char* names[6] = {"ICOSeznam", "IcoEditace", "ICOVyberZk", "IcoZk", "Icodt", "ICOKrizek"};
    for (int i = 0; i < 6; ++i) {
        icons_[std::size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
        icons_[std::size_t(i)]->resize(kIconSize, kIconSize);
        icons_[std::size_t(i)]->installEventFilter(this);
        icons_[std::size_t(i)]->setAttribute(Qt::WA_Hover);
    }
    Popis->setObjectName(QStringLiteral("Popis"));
    ProgressBar2->hide();
    Image1->hide();
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TFNavigacni::FormCreate()
{
    // Docked into the main window's bar; Qt's logical pixels do the scaling.
    if (MainWindowParts.Window && MainWindowParts.PanelNavigacni) {
        setParent(MainWindowParts.PanelNavigacni);
        if (!MainWindowParts.PanelNavigacni->layout()) {
            auto* box = new QHBoxLayout(MainWindowParts.PanelNavigacni);
            box->setContentsMargins(0, 0, 0, 0);
        }
        MainWindowParts.PanelNavigacni->layout()->addWidget(this);
        MainWindowParts.PanelNavigacni->setMinimumHeight(48);
        show();
    }
    SkryjIkony();
    resize();
    ICOSeznam->setToolTip(UiTexts::MenuManageTheDatabase);
    ICOVyberZk->setToolTip(UiTexts::NavHintStudy);
    Icodt->setToolTip(UiTexts::NavHintDaily);
    Timer1->start();
}

void TFNavigacni::resize()
{
    if (MainWindowParts.Window)
        QWidget::resize(MainWindowParts.Window->centralWidget()->width(), std::max(height(), 48));
    for (QLabel* icon : icons_)
        icon->move(icon->x(), 7);
    // ICOSeznam, ICOVyberZk and Icodt sit 40 pixels apart from x 26, and ICOKrizek stands 66
    // pixels from the right edge. Popis starts at 156 and leaves 76 pixels on the right, never
    // less than 10 wide. At width 800 ICOKrizek is at 734 and Popis is 568 wide; IcoEditace and
    // IcoZk only get their y.
    ICOSeznam->move(26, 7);
    ICOVyberZk->move(26 + 40, 7);
    Icodt->move(26 + 2 * 40, 7);
    ICOKrizek->move(width() - 26 - 40, 7);
    Popis->setGeometry(26 + 3 * 40 + 10, 7, std::max(10, width() - 26 - 3 * 40 - 10 - 76), kIconSize);
}

void TFNavigacni::resizeEvent(QResizeEvent* event)
{
    // Resizes from the layout do not pass through resize(), so the right-hand parts are placed
    // again here.
    TForm::resizeEvent(event);
    ICOKrizek->move(width() - 26 - 40, 7);
    Popis->setGeometry(26 + 3 * 40 + 10, 7, std::max(10, width() - 26 - 3 * 40 - 10 - 76), kIconSize);
}

void TFNavigacni::ZobrazIkony()
{
    for (QLabel* icon : {Icodt, ICOSeznam, ICOKrizek, ICOVyberZk})
        icon->show();
    IcoZk->hide();
    IcoEditace->hide();
}

void TFNavigacni::SkryjIkony()
{
    for (QLabel* icon : icons_)
        icon->hide();
}

void TFNavigacni::PovoleneIkony(quint8 seznam, quint8 edit, quint8 krizek, quint8 dt, quint8 zk, quint8 vyberZ)
{
    // Arguments come in the order seznam, edit, krizek, dt, zk, vyberZ and are stored in mode
    // order. FollowScreen's (1, 1, 1, due, 0, 1) gives allowed_ {1, 1, 1, 0, due, 1}: IcoZk
    // barred, Icodt allowed only with cards due.
    allowed_ = {seznam, edit, vyberZ, zk, dt, krizek};
    std::array<int, 6> states{};
    for (int i = 0; i < 6; ++i)
        states[std::size_t(i)] = allowed_[std::size_t(i)] ? kEnabled : kDisabled;
    if (selected_ >= 1 && selected_ <= 6 && allowed_[std::size_t(selected_ - 1)])
        states[std::size_t(selected_ - 1)] = kSelected;
    // Cleared so that NavigICO reloads all six pictures, unchanged ones too.
    drawnOnce_ = false;
    // States are passed in NavigICO's argument order, which differs from the array order.
    NavigICO(states[0], states[1], states[5], states[4], states[3], states[2]);
}

void TFNavigacni::NavigICO(int seznam, int edit, int krizek, int dt, int zk, int vyberZ)
{
    const int states[6] = {seznam, edit, vyberZ, zk, dt, krizek};
    for (int mode = 1; mode <= 6; ++mode) {
        const std::size_t i = std::size_t(mode - 1);
        const int state = allowed_[i] ? states[i] : kDisabled;
        // An icon not allowed is drawn disabled whatever state was asked. After the first full
        // draw, an icon already showing the wanted state is not loaded again.
        if (drawnOnce_ && drawn_[i] == state)
            continue;
        LoadIcon(mode, state);
        drawn_[i] = state;
    }
    drawnOnce_ = true;
}

void TFNavigacni::LoadIcon(int mode, int state)
{
    const QString file = QStringLiteral("images/navigacni/") + QString::fromLatin1(kPictureNames[mode - 1])
        + QString::fromLatin1(kStateNames[state]) + QStringLiteral(".bmp");
    ++loads_;
    const QImage image = LoadSkinPicture(file);
    QLabel* icon = Icon(mode);
    if (image.isNull())
        icon->setText(QString::fromLatin1(kPictureNames[mode - 1]).left(2));
    else
        icon->setPixmap(QPixmap::fromImage(image));
}

void TFNavigacni::NavigIcoSpravaSel(int mode)
{
    if (mode < 1 || mode > 6)
        return;
    selected_ = mode;
    std::array<int, 6> s{};
    // The chosen icon gets the selected look and the rest enabled; NavigICO then turns those not
    // allowed to disabled.
    for (int i = 0; i < 6; ++i)
        s[std::size_t(i)] = i + 1 == mode ? kSelected : kEnabled;
    NavigICO(s[0], s[1], s[5], s[4], s[3], s[2]);
}

void TFNavigacni::NavigIcoSpravaDown(int mode)
{
    if (mode < 1 || mode > 6)
        return;
    // pressed_ keeps NavigIcoSpravaMouse from replacing the pressed look with the hover look.
    pressed_ = mode;
    std::array<int, 6> s = drawn_;
    s[std::size_t(mode - 1)] = kSelected;
    NavigICO(s[0], s[1], s[5], s[4], s[3], s[2]);
}

void TFNavigacni::NavigIcoSpravaMouse(int mode)
{
    // At most one icon shows the hover look. Any earlier one goes back to enabled, then the icon
    // under the pointer takes it unless it is selected or pressed. Mode 0, sent on Leave, only
    // clears.
    std::array<int, 6> s = drawn_;
    for (int i = 0; i < 6; ++i) {
        if (s[std::size_t(i)] == kMouse)
            s[std::size_t(i)] = kEnabled;
    }
    if (mode >= 1 && mode <= 6 && mode != selected_ && mode != pressed_)
        s[std::size_t(mode - 1)] = kMouse;
    NavigICO(s[0], s[1], s[5], s[4], s[3], s[2]);
}

void TFNavigacni::enterEvent(QEnterEvent* event)
{
    if (MainWindowParts.Window && Loc)
        mq::HelpBar(Loc->HelpText);
    TForm::enterEvent(event);
}

bool TFNavigacni::eventFilter(QObject* watched, QEvent* event)
{
    int mode = 0;
    for (int i = 0; i < 6; ++i)
        if (watched == icons_[std::size_t(i)])
            mode = i + 1;
    if (mode == 0)
        return TForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter: {
        NavigIcoSpravaMouse(mode);
        // Three icons carry a help text; returning false lets the label handle Enter too.
        const QString help = mode == kSeznam ? UiTexts::MenuManageTheDatabase
            : mode == kVyberZk               ? UiTexts::NavHelpStudy
            : mode == kDt                    ? UiTexts::NavHelpDaily
                                             : QString();
        if (MainWindowParts.Window && !help.isEmpty())
            mq::HelpBar(help);
        return false;
    }
    case QEvent::Leave:
        NavigIcoSpravaMouse(0);
        return false;
    case QEvent::MouseButtonPress:
        if (Allowed(mode))
            NavigIcoSpravaDown(mode);
        return true;
    case QEvent::MouseButtonRelease: {
        if (!Allowed(mode))
            return true;
        // Icons other than ICOSeznam, ICOVyberZk, Icodt and ICOKrizek have no release handler.
        // pressed_ is cleared after the handler, so looks drawn during it keep the pressed icon.
        switch (mode) {
        case kSeznam:
            ICOSeznamMouseUp();
            break;
        case kVyberZk:
            ICOVyberZkMouseUp();
            break;
        case kDt:
            IcodtMouseUp();
            break;
        case kKrizek:
            ICOKrizekMouseUp();
            break;
        default:
            break;
        }
        pressed_ = 0;
        return true;
    }
    default:
        return false;
    }
}

void TFNavigacni::Overlay(bool show)
{
    if (!MainWindowParts.Window)
        return;
    MainWindowParts.PrekryvaciPanel->setVisible(show);
    if (show)
        MainWindowParts.PrekryvaciPanel->raise();
    mq::ProcessMessages();
}

// --- the icons

void TFNavigacni::ICOSeznamMouseUp()
{
    // From a drill the asked card goes back and Daily practice ends first. Already on the card
    // list nothing happens. From an edit the save question decides, with the list as target;
    // otherwise the overlay covers the switch.
    TFEditor* e = FEditor;
    if (!e)
        return;
    if (e->Screen == TEditorScreen::SelfGradedDrill || e->Screen == TEditorScreen::WrittenDrill)
        LeaveDrill();
    if (e->Screen == TEditorScreen::CardList)
        return;
    if (e->Screen == TEditorScreen::NewCard || e->Screen == TEditorScreen::EditCard) {
        DotazKUlozeni(e->ReturnMode, TEditorScreen::CardList);
        return;
    }
    OverlayScope overlay(true);
    e->NastavVzhled(TEditorScreen::CardList);
}

void TFNavigacni::ICOVyberZkMouseUp()
{
    TFEditor* e = FEditor;
    if (!e)
        return;
    // Setting FlagA stops Timer1Timer from blinking this icon.
    if (Reklama)
        Reklama->FlagA = 1; // the pick icon was found: its blink ends
    if (e->Screen == TEditorScreen::SelfGradedDrill || e->Screen == TEditorScreen::WrittenDrill)
        LeaveDrill();
    if (e->Screen == TEditorScreen::CardList) {
        e->NastavVzhled(TEditorScreen::TestPick);
        return;
    }
    if (e->Screen == TEditorScreen::NewCard || e->Screen == TEditorScreen::EditCard) {
        DotazKUlozeni(e->ReturnMode, TEditorScreen::TestPick);
        return;
    }
    OverlayScope overlay(true);
    e->NastavVzhled(TEditorScreen::TestPick);
}

void TFNavigacni::IcodtMouseUp()
{
    TFEditor* e = FEditor;
    if (!e || !Zkouseni || e->DueTodayCount == 0 || !Session->IsOpen())
        return;
    // Here a drill only writes its asked card back; aktivujDt sets Daily practice running again.
    if (e->Screen == TEditorScreen::SelfGradedDrill || e->Screen == TEditorScreen::WrittenDrill)
        Zkouseni->WriteBackFront();
    // The queue is built by aktivujDt, after the guard: built before it, the
    // guard's save would write the edited texts into the queue's front card.
    e->CentreText = 1;
    e->DailyStartPending = 1;
    // Clears DailyStartPending on every way out, after DotazKUlozeni or aktivujDt has run.
    // DotazKUlozeni reads the flag to send a drill target to aktivujDt.
    struct Pending {
        TFEditor* e;
        ~Pending() { e->DailyStartPending = 0; }
    } pending{e};
    if (e->Screen == TEditorScreen::NewCard || e->Screen == TEditorScreen::EditCard)
        DotazKUlozeni(e->ReturnMode, TEditorScreen::SelfGradedDrill);
    else
        aktivujDt();
}

void TFNavigacni::aktivujDt()
{
    TFEditor* e = FEditor;
    if (!e || !Zkouseni)
        return;
    if (e->TestMethod == 0)
        e->TitleBeforeTest = MainWindowParts.Window->windowTitle();
    OverlayScope overlay(true);
    mq::ProcessMessages();
    Zkouseni->StartDailyPractice(kModeDailyPractice, EditorSettings.CZopakujZa, 1, EditorSettings.CZopakujKolikrat, 0);
    e->DailyPracticeRunning = 1;
    e->Drill.BeginRun();
    e->CentreText = 0;
    e->DueTodayCount = DMan->CountDueWords();
    // The warm-up builds both drill layouts once; an empty queue has ended
    // the run already, and its end said so once.
    if (e->TestMethod != 2) {
        // Each branch builds the other drill layouts only while a drill screen is still up, and
        // both end on the self-graded question.
        e->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
        if (e->Screen == TEditorScreen::SelfGradedDrill || e->Screen == TEditorScreen::WrittenDrill) {
            e->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
            mq::ProcessMessages();
            e->NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Question);
            mq::ProcessMessages();
            e->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
        }
    } else {
        e->NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Question);
        mq::ProcessMessages();
        if (e->Screen == TEditorScreen::SelfGradedDrill || e->Screen == TEditorScreen::WrittenDrill) {
            e->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
            e->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
        }
    }
}

void TFNavigacni::ICOKrizekMouseUp()
{
    TFEditor* e = FEditor;
    if (!e)
        return;
    // Resets pressed_ on every way out, but only while it still names ICOKrizek.
    struct Unpress {
        int& pressed;
        ~Unpress()
        {
            if (pressed == kKrizek)
                pressed = 0;
        }
    } unpress{pressed_};
    switch (e->Screen) {
    case TEditorScreen::CardList: {
        const int answer = AskHowToCloseDatabase();
        // Answer 3 closes nothing and redraws the selection over the pressed ICOKrizek; answer 1
        // is passed to CloseDatabase as true.
        if (answer == 3) {
            NavigIcoSpravaSel(selected_);
            return;
        }
        OverlayScope overlay(true);
        if (Fstrom)
            Fstrom->CloseDatabase(answer == 1);
        return;
    }
    case TEditorScreen::NewCard:
    case TEditorScreen::EditCard:
        OpustEditaci();
        return;
    case TEditorScreen::SelfGradedDrill:
    case TEditorScreen::WrittenDrill: {
        OverlayScope overlay(true);
        // The target is read before LeaveDrill, which clears DailyPracticeRunning. A Daily
        // practice goes back to the card list, any other drill to the pick screen.
        const TEditorScreen target = e->DailyPracticeRunning ? TEditorScreen::CardList : TEditorScreen::TestPick;
        LeaveDrill();
        mq::ProcessMessages();
        e->NastavVzhled(target);
        return;
    }
    case TEditorScreen::TestPick:
        e->NastavVzhled(TEditorScreen::CardList);
        return;
    default:
        return;
    }
}

void TFNavigacni::OpustEditaci()
{
    TFEditor* e = FEditor;
    if (!e || (e->Screen != TEditorScreen::NewCard && e->Screen != TEditorScreen::EditCard))
        return;
    // Return modes 3 and 5 go back to the drill, the written one when TestMethod is 2; any other
    // goes to the card list with return mode 1.
    if (e->ReturnMode == 3 || e->ReturnMode == 5)
        DotazKUlozeni(e->ReturnMode, e->TestMethod == 2 ? TEditorScreen::WrittenDrill : TEditorScreen::SelfGradedDrill);
    else
        DotazKUlozeni(1, TEditorScreen::CardList);
}

// The drill is left for another screen: the card being asked goes back to the
// table and a Daily practice ends with it, so that nothing after it (a test of
// other cards) runs as one.
void TFNavigacni::LeaveDrill()
{
    if (Zkouseni)
        Zkouseni->WriteBackFront();
    FEditor->DailyPracticeRunning = 0;
}

bool TFNavigacni::CardUnsaved() const
{
    TFEditor* e = FEditor;
    if (e->CardEdit.IsEmpty())
        return false;
    const int index = e->EditedCardIndex;
    // FEditor is not checked here; KeepUnsavedCard checks it first. An index outside the table, or
    // no DMan, counts as unsaved.
    if (!DMan || index < 0 || std::size_t(index) >= DMan->CardTable.size())
        return true;
    const TVocabulary& card = DMan->CardTable[std::size_t(index)];
    if (!e->CardEdit.Matches(card))
        return true;
    // A stored kLanguageUnset compares as -1 against the current language choices.
    const auto code = [](std::uint16_t stored) { return stored == kLanguageUnset ? -1 : int(stored); };
    return code(card.QuestionLanguage) != e->Languages.CurrentQuestionLanguage()
        || code(card.AnswerLanguage) != e->Languages.CurrentAnswerLanguage();
}

bool TFNavigacni::KeepUnsavedCard()
{
    TFEditor* e = FEditor;
    // true lets the screen change go on: nothing is being edited or nothing is unsaved. Answer 2
    // goes on without saving.
    if (!e || (e->Screen != TEditorScreen::NewCard && e->Screen != TEditorScreen::EditCard) || !CardUnsaved())
        return true;
    TDialog_UlozSlovicko dialog(e);
    const int answer = dialog.ShowModal();
    if (answer == 2)
        return true;
    // A card that could not be stored stays on screen, as Cancel would.
    if (answer != 1 || !e->KliknutiNaUlozSlovicko())
        return false;
    // The queue's copy of the card being asked takes the saved texts;
    // grading would otherwise write the old ones back.
    if (Zkouseni && FEditor->EditFromTest != 0 && Zkouseni->FrontIndex() == e->EditedCardIndex)
        Zkouseni->SetFrontTexts(e->CardEdit.QuestionText(), e->CardEdit.AnswerText());
    return true;
}

quint8 TFNavigacni::DotazKUlozeni(int returnMode, TEditorScreen targetScreen)
{
    TFEditor* e = FEditor;
    if (!e)
        return 0;
    const TEditorScreen before = e->Screen;
    if (!KeepUnsavedCard()) {
        // When the card stays, the icon for the screen being returned to is selected again: return
        // mode 1 gives ICOSeznam, 6 gives ICOVyberZk, any other keeps the current selection.
        NavigIcoSpravaSel(returnMode == 1 ? kSeznam : returnMode == 6 ? kVyberZk : selected_);
        return 0;
    }
    // A start from Icodt goes through aktivujDt, so the queue is built only after the save.
    if (e->DailyStartPending && IsDrill(targetScreen)) {
        e->DailyPracticeRunning = 1;
        aktivujDt();
        return 1;
    }
    // Only going back to the drill keeps a Daily practice that the edit interrupted.
    if (!IsDrill(targetScreen))
        e->DailyPracticeRunning = 0;
    e->NastavVzhled(targetScreen);
    // Leaving new cards behind is worth a word, once.
    if (before == TEditorScreen::NewCard && FEditor->CardEdit.CardSavedInEditor() == 1 && Reklama
        && Reklama->PictureBoard1 == 0)
        e->ShowPictureBoard(UiTexts::NewFlashcardsCongratulation,
                            mq::ResolvePath(QStringLiteral("images/pozadi/") + UiTexts::NewFlashcardsPicture));
    return 1;
}

// --- the first-use blink

void TFNavigacni::Timer1Timer()
{
    // Each second: once ByteC is set, FlagA is set, the start button is restored and the timer
    // stops, ending the blink. Until then blinkOn_ toggles. On the card list, while ICOVyberZk is
    // allowed and FlagA is still 0, ICOVyberZk swaps between its first-action and enabled
    // pictures.
    if (!Reklama || !FEditor)
        return;
    if (Reklama->ByteC) {
        Reklama->FlagA = 1;
        StartButtonLook(false);
        Timer1->stop();
        return;
    }
    blinkOn_ = !blinkOn_;
    if (FEditor->Screen == TEditorScreen::CardList && Reklama->FlagA == 0 && Allowed(kVyberZk)) {
        const QImage image = LoadSkinPicture(blinkOn_ ? QStringLiteral("images/navigacni/VyberZFirstAction.bmp")
                                                      : QStringLiteral("images/navigacni/VyberZEnabled.bmp"));
        if (!image.isNull())
            ICOVyberZk->setPixmap(QPixmap::fromImage(image));
        drawn_[kVyberZk - 1] = -1; // the next real draw loads its picture again
    }
    if (FEditor->Screen == TEditorScreen::TestPick)
        StartButtonLook(blinkOn_);
}

void TFNavigacni::StartButtonLook(bool highlighted)
{
    // The shaped button draws from its own colours, so the blink sets those.
    TShapeButton* start = FEditor->TestStart.Zkousej();
    start->setButtonColor(highlighted ? kBlinkColor : kStartColor);
    start->setButtonColor1(highlighted ? kBlinkColor1 : kStartColor1);
    start->setFontColor(highlighted ? kBlinkFontColor : kStartFontColor);
    // The study slide's round Start is the one the user sees and presses:
    // it blinks in the same colours, unless the pointer rests on it.
    QLabel* shown = FEditor->TestStart.StartUceni();
    TPaint* paint = FEditor->PaintEngine;
    // Without a paint engine, or with the pointer on the round Start, the shaped button alone
    // changes.
    if (!paint || shown->underMouse())
        return;
    if (highlighted)
        paint->PaintStartButtonHighlighted(
            2, {mq::ColorToQColor(kBlinkColor), mq::ColorToQColor(kBlinkColor1), mq::ColorToQColor(kBlinkFontColor)});
    else
        paint->PaintStartButton(2, 1);
}

void TFNavigacni::FollowScreen(TEditorScreen screen, bool cardsDue, bool dailyPractice)
{
    const quint8 due = cardsDue ? 1 : 0;
    switch (screen) {
    case TEditorScreen::DatabaseList:
        // Nothing is open to name.
        Popis->clear();
        SkryjIkony();
        break;
    case TEditorScreen::CardList:
    case TEditorScreen::NewCard:
        Popis->setText(screen == TEditorScreen::CardList ? UiTexts::NavCardList : UiTexts::NavNewCard);
        ZobrazIkony();
        // The selection is set before PovoleneIkony, which then redraws all six with the new
        // allowed set and keeps the selected icon.
        NavigIcoSpravaSel(kSeznam);
        PovoleneIkony(1, 1, 1, due, 0, 1);
        break;
    case TEditorScreen::EditCard:
        Popis->setText(UiTexts::NavEditCard);
        break;
    case TEditorScreen::SelfGradedDrill:
    case TEditorScreen::WrittenDrill:
        // Screen 4 names the drill too: coming back from editing the asked
        // card the bar would still say the card is being edited.
        Popis->setText(dailyPractice ? UiTexts::NavDailyPractice : UiTexts::NavLearning);
        ZobrazIkony();
        NavigIcoSpravaSel(dailyPractice ? kDt : kVyberZk);
        // In a Daily practice Icodt is selected and IcoZk barred; in any other drill ICOVyberZk is
        // selected and IcoZk allowed.
        PovoleneIkony(1, 1, 1, due, dailyPractice ? 0 : 1, 1);
        break;
    case TEditorScreen::TestPick:
        ZobrazIkony();
        NavigIcoSpravaSel(kVyberZk);
        PovoleneIkony(1, 1, 1, due, 0, 1);
        break;
    case TEditorScreen::SyncReview:
        // The sync review hides these four icons and leaves the caption as it was.
        for (int mode : {kSeznam, kVyberZk, kDt, kKrizek})
            Icon(mode)->hide();
        break;
    default:
        break;
    }
}
