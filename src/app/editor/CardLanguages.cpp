// The card-side languages: the language of each side shown in the boxes and
// changed through their pop-up menus, the keyboard layout following the
// language of the field being typed in, and speaking a side aloud.
#include "app/editor/CardLanguages.h"

#include "app/dialogs/WebLinks.h"
#include "app/editor/UEditor.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/session/EditorScreen.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "platform/KeyboardLayouts.h"
#include "platform/LanguageKeyboards.h"
#include "platform/MSpeech.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ARichEdit.h"
#include "widgets/ApplicationInfo.h"
#include "widgets/HelpBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTextEdit>
#include <algorithm>

namespace {

// Valid codes are 0 to kLanguageCount - 1; anything else reads as no language.
bool ValidLanguage(int code) { return code >= 0 && code < kLanguageCount; }

// A stored language code: 65535 is "not set" and reads as -1.
int CodeOf(std::uint16_t stored) { return stored == kLanguageUnset ? -1 : int(stored); }

// The language of a memo is kept in its "tag" property. A null memo, or a tag that does not read
// as an int, gives -1.
int MemoLanguage(const QWidget* memo)
{
    bool ok = false;
    const int tag = memo ? memo->property("tag").toInt(&ok) : -1;
    return ok ? tag : -1;
}

QString NameOf(int code) { return ValidLanguage(code) ? LanguageNames.at(code) : UiTexts::NotDefined; }

// The same three spaces are written out literally in VyberVCombu; the two must stay equal or no
// name is found.
const QString kIndent = QStringLiteral("   ");

// A language list indents each name under its section's caption. Typing into
// the box searches the names as the user reads them, without the indent, and
// never lands on a caption.
class LanguageListModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    // Only prefix matching of display text from a valid start row is handled here; every other
    // search goes to the base model.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override
    {
        if (role != Qt::DisplayRole || (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith || !start.isValid())
            return QStandardItemModel::match(start, role, value, hits, flags);
        const QString typed = value.toString();
        const Qt::CaseSensitivity sense =
            flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const int rows = rowCount(start.parent());
        // Without MatchWrap, the rows from start to the end are scanned. With it, every row is
        // scanned, wrapping round. Example: with 10 rows and start at row 7, rows 7 to 9 are
        // scanned, or 7 to 9 then 0 to 6.
        const int checked = flags.testFlag(Qt::MatchWrap) ? rows : rows - start.row();
        QModelIndexList found;
        // A negative hits means no limit on the number of matches.
        for (int i = 0; i < checked && (hits < 0 || found.size() < hits); ++i) {
            const QModelIndex at = index((start.row() + i) % rows, start.column(), start.parent());
            const QString text = at.data(Qt::DisplayRole).toString();
            // Only indented rows can match, and the typed text is compared after the indent, so a
            // caption is never selected.
            if (text.startsWith(kIndent) && QStringView(text).mid(kIndent.size()).startsWith(typed, sense))
                found << at;
        }
        return found;
    }
};

// Qt's own notice of a layout change (QEvent::KeyboardLayoutChange) is not
// used: it also follows the program's own switches, and arrives after the focus
// may have moved on to a field of another language.

bool EngineFor(int language, QString& engine, std::uint8_t& notInstalled)
{
    // notInstalled is reset first. With no speech component the result is false and engine is left
    // as it was.
    notInstalled = 0;
    return Speech && Speech->EngineForLanguage(std::int16_t(language), engine, notInstalled);
}

} // namespace

TCardLanguages::TCardLanguages(QWidget* form, const TCardEditScreen& edit, const TDrillScreen& drill,
                               QAction* changeQuestion, QAction* changeAnswer)
    : edit_(edit), drill_(drill), questionMenu_(new QMenu(form)),
      questionLanguage1_(questionMenu_->addAction(QString())), questionLanguage2_(questionMenu_->addAction(QString())),
      answerMenu_(new QMenu(form)), answerLanguage1_(answerMenu_->addAction(QString())),
      answerLanguage2_(answerMenu_->addAction(QString())), questionSpeech_(new QMenu(form)),
      questionAlways_(questionSpeech_->addAction(QString())), answerSpeech_(new QMenu(form)),
      answerAlways_(answerSpeech_->addAction(QString()))
{
    // The menus have the form as parent and are deleted with it. The change-language actions come
    // after a separator, below the two database languages.
    questionMenu_->setObjectName(QStringLiteral("jazykyPopUp"));
    questionLanguage1_->setObjectName(QStringLiteral("MenuJazyk1"));
    questionLanguage2_->setObjectName(QStringLiteral("Menujazyk2"));
    questionMenu_->addSeparator();
    questionMenu_->addAction(changeQuestion);
    answerMenu_->setObjectName(QStringLiteral("jazykyPopMenuOdpoved"));
    answerLanguage1_->setObjectName(QStringLiteral("MenuJazyk1Odp"));
    answerLanguage2_->setObjectName(QStringLiteral("MenuJazyk2Odp"));
    answerMenu_->addSeparator();
    answerMenu_->addAction(changeAnswer);
    questionSpeech_->setObjectName(QStringLiteral("PopUpReproOtazka"));
    questionAlways_->setObjectName(QStringLiteral("VyslovitVzdy1"));
    answerSpeech_->setObjectName(QStringLiteral("PopUpReproOdpoved"));
    answerAlways_->setObjectName(QStringLiteral("VyslovitVzdy2"));
}

// Focus and keys of the three fields the user types a card side into.
bool TCardLanguages::eventFilter(QObject* watched, QEvent* event)
{
    // Focus changes drive the help line, keyboard and automatic speech. Every event except Select
    // All is passed on.
    auto* memo = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn)
        MemoEnter(memo);
    else if (event->type() == QEvent::FocusOut)
        MemoExit();
    else if (event->type() == TInputLangChangeEvent::EventType())
        langCH();
    else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        // Select All is consumed even when the watched widget is not a QTextEdit.
        if (auto* edit = qobject_cast<QTextEdit*>(memo))
            edit->selectAll();
        return true;
    }
    return false;
}

void TCardLanguages::Connect()
{
    connect(questionLanguage1_, &QAction::triggered, this, [this] { ChooseLanguage(0, 1); });
    connect(questionLanguage2_, &QAction::triggered, this, [this] { ChooseLanguage(0, 2); });
    connect(answerLanguage1_, &QAction::triggered, this, [this] { ChooseLanguage(1, 1); });
    connect(answerLanguage2_, &QAction::triggered, this, [this] { ChooseLanguage(1, 2); });
    // The speech menus' items are checkable, and their text and check state are refreshed each
    // time the menu is about to open. The structured bindings are copied into the captures by name
    // because they cannot be captured directly.
    for (auto [menu, item] : {std::pair{questionSpeech_, questionAlways_}, std::pair{answerSpeech_, answerAlways_}}) {
        item->setCheckable(true);
        connect(menu, &QMenu::aboutToShow, this, [this, menu = menu, item = item] { ShowSpeechMenu(menu, item); });
        connect(item, &QAction::triggered, this, [this, item = item] { ToggleAlwaysSpeak(item); });
    }

    // BoxVocabulary is used without a check, so it must exist before Connect runs.
    TBoxVocabulary::Hooks& hooks = BoxVocabulary->hooks();
    hooks.KeyboardCode = [](int language) { return mq::KeyboardCaption(std::int16_t(language)); };
    hooks.HasLanguageId = [](int language) { return Speech && Speech->HasLanguage(language); };
    hooks.SidesExchanged = [] {
        return TestOptions.Switch != 0 && Zkouseni && Zkouseni->Options.mode != kModeDailyPractice;
    };
    hooks.QuestionMenu = questionSpeech_;
    hooks.AnswerMenu = answerSpeech_;
    hooks.SpeakerClicked = [this](QLabel* speaker, bool) {
        // A click on a speaker speaks the control of every box that owns that label.
        for (const TBoxRecord& box : BoxVocabulary->Boxes()) {
            if (box.Speaker == speaker)
                onclickPovoleneRepro(box.Control);
        }
    };
    hooks.SpeakerHover = [this](QLabel* speaker, bool speakable) {
        if (speakable)
            MouseEnterRepro(speaker);
        else
            MouseEnterNoRepro(speaker);
    };
    hooks.SpeakerLeft = [] { mq::HelpBar(Loc->HelpText); };
    hooks.LanguageClicked = [this](int side) {
        if (side == 0)
            onclickLanguageOtazka();
        else
            onclickLanguageOdpoved();
    };

    // Only the three fields typed into get the filter, but all six memos start with tag -1,
    // meaning no language.
    for (QWidget* memo : CardMemos())
        memo->installEventFilter(this);
    for (QWidget* memo : std::initializer_list<QWidget*>{edit_.MCesky(), edit_.MAnglicky(), drill_.MZKC(),
                                                         drill_.MZKA(), drill_.MPisZKC(), drill_.MPisZKA()})
        memo->setProperty("tag", -1);
    // A layout the user picks while typing a card side is remembered for its
    // language: the notice goes to the focused card field as the window
    // system's would, and the field's watcher hands it to langCH.
    connect(mq::KeyboardLayoutNotifier::Instance(), &mq::KeyboardLayoutNotifier::InputLanguageChanged, this,
            [this](std::uint32_t layout) {
                if (QWidget* memo = FocusedCardMemo()) {
                    // The layout notice goes to the focused field so its filter runs langCH. With
                    // no card field focused, the notice is dropped.
                    TInputLangChangeEvent notice(0, layout);
                    QApplication::sendEvent(memo, &notice);
                }
            });
}

std::array<QWidget*, 3> TCardLanguages::CardMemos() const
{
    // These are the editor's question and answer and the written drill's typed answer.
    return {edit_.MCesky(), edit_.MAnglicky(), drill_.MPisZKA()};
}

QWidget* TCardLanguages::FocusedCardMemo() const
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* memo : CardMemos()) {
        if (focus == memo)
            return memo;
    }
    return nullptr;
}

void TCardLanguages::NaplnComboJazyky(QComboBox* combo)
{
    // The model is replaced only once; the new model is parented to the combo, and later calls
    // reuse it.
    if (!dynamic_cast<LanguageListModel*>(combo->model()))
        combo->setModel(new LanguageListModel(combo));
    combo->clear();
    QStringList mine;
    // The list is ordered: a caption, the user's languages in NumberList order, a caption, then
    // every language sorted. Invalid codes in NumberList are skipped.
    for (std::uint32_t code : Reklama->NumberList) {
        if (ValidLanguage(int(code)))
            mine << kIndent + LanguageNames.at(int(code));
    }
    QStringList all;
    for (const QString& name : LanguageNames)
        all << kIndent + name;
    std::sort(all.begin(), all.end());
    combo->addItem(UiTexts::MyLanguagesHeader);
    combo->addItems(mine);
    combo->addItem(UiTexts::AllLanguagesHeader);
    combo->addItems(all);
}

int TCardLanguages::VyberVCombu(const QString& name, QComboBox* combo)
{
    // Callers pass listed names; an unlisted one selects nothing.
    return combo->findText(QStringLiteral("   ") + name, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// side 1 is the upper box and side 2 the lower one. On a drill with sides exchanged, the upper box
// shows the answer language. Example: exchanged and side 1 gives (true) != true, which is false,
// so the answer language is used. An invalid card gives -1.
int TCardLanguages::DisplayedSideLanguage(int side, int cardIndex) const
{
    if (!DMan || cardIndex < 0 || cardIndex >= int(DMan->CardTable.size()))
        return -1;
    const TVocabulary& card = DMan->CardTable[size_t(cardIndex)];
    const bool exchanged = IsDrill(ScreenOwner->Screen()) && BoxVocabulary->hooks().SidesExchanged();
    const bool question = (side == 1) != exchanged;
    return CodeOf(question ? card.QuestionLanguage : card.AnswerLanguage);
}

void TCardLanguages::NaplnJazyky(bool withAnswer, int cardIndex)
{
    NaplnJazykyPrimo(withAnswer, DisplayedSideLanguage(1, cardIndex), DisplayedSideLanguage(2, cardIndex));
}

void TCardLanguages::NaplnJazykyPrimo(bool withAnswer, int questionCode, int answerCode)
{
    const QWidget* focus = QApplication::focusWidget();
    auto show = [&](quint8 side, int code, const std::initializer_list<QWidget*>& memos) {
        // An invalid code is shown as -1 with the name NotDefined. Every memo of the side on every
        // screen gets the tag, so a later focus picks the right keyboard.
        const int shown = ValidLanguage(code) ? code : -1;
        bool focused = false;
        for (QWidget* memo : memos) {
            memo->setProperty("tag", shown);
            focused = focused || memo == focus;
        }
        BoxVocabulary->SetSideLanguage(shown, NameOf(shown), side);
        // If the focus is already in one of those memos, its keyboard switches now rather than at
        // the next focus.
        if (focused && shown >= 0)
            NastavKlavesniceVMemu(shown);
    };
    show(0, questionCode, {edit_.MCesky(), drill_.MZKC(), drill_.MPisZKC()});
    if (withAnswer)
        show(1, answerCode, {edit_.MAnglicky(), drill_.MZKA(), drill_.MPisZKA()});
}

void TCardLanguages::NastavKlavesniceVMemu(int code) { mq::ActivateLanguageKeyboard(std::int16_t(code)); }

void TCardLanguages::langCH()
{
    // The chosen layout is remembered only while keyboardFollows_ is 1.
    if (keyboardFollows_ != 1)
        return;
    QWidget* memo = FocusedCardMemo();
    if (!memo)
        return;
    const int language = MemoLanguage(memo);
    const std::uint32_t layout = mq::GetKeyboardLayout();
    if (language < 0 || layout == 0)
        return; // a layout we cannot name could never be switched back to
    // The layout is stored for the focused field's language. Both sides are then shown again from
    // the tags of the editor's two fields.
    mq::SetLanguageKeyboard(std::int16_t(language), std::int32_t(layout));
    NaplnJazykyPrimo(true, MemoLanguage(edit_.MCesky()), MemoLanguage(edit_.MAnglicky()));
}

void TCardLanguages::MemoEnter(QWidget* memo)
{
    // The Tab key's help belongs to the card editor's two fields; the typed
    // answer of a test keeps the help of the step it is part of.
    if (memo == edit_.MCesky())
        mq::HelpBar(UiTexts::HelpQuestionMemo);
    else if (memo == edit_.MAnglicky())
        mq::HelpBar(UiTexts::HelpAnswerMemo);
    else
        mq::HelpBar(Loc->HelpText);
    const int language = MemoLanguage(memo);
    // The keyboard is switched to the field's language, and that side may then be spoken.
    mq::ActivateLanguageKeyboard(std::int16_t(language));
    SpeakAutomatically(memo);
}

void TCardLanguages::MemoExit() { mq::HelpBar(Loc->HelpText); }

void TCardLanguages::SpeakAutomatically(QWidget* memo)
{
    const int language = MemoLanguage(memo);
    QString engine;
    std::uint8_t notInstalled = 0;
    // Speech starts only when the language's always-speak setting is 1 and a voice is found.
    if (language < 0 || TMSpeech::AlwaysSpeak(language) != 1 || !EngineFor(language, engine, notInstalled))
        return;
    try {
        SpeakMemo(memo, engine);
    } catch (const Exception&) {
        // Speaking by itself must not stop the typing with a message.
    }
}

void TCardLanguages::SpeakMemo(QWidget* memo, const QString& engine)
{
    // A field that is not a QTextEdit is spoken with empty text. Speech is non-null here because
    // every caller first gets an engine from EngineFor.
    auto* edit = qobject_cast<QTextEdit*>(memo);
    Speech->SelectEngine(engine);
    Speech->SetText(edit ? edit->toPlainText() : QString());
    Speech->Speak();
}

void TCardLanguages::onclickPovoleneRepro(QWidget* memo)
{
    const int language = MemoLanguage(memo);
    // A missing component, or a language it lacks, does nothing.
    if (!Speech || !Speech->HasLanguage(language))
        return;
    QString engine;
    std::uint8_t notInstalled = 0;
    if (!EngineFor(language, engine, notInstalled)) {
        // A voice installed since the start is found by looking again. The
        // component stays: the always-speak choices live on with it.
        Speech->EnumerateEngines();
        if (!EngineFor(language, engine, notInstalled)) {
            InstalovatHlas(language);
            return;
        }
    }
    try {
        SpeakMemo(memo, engine);
    } catch (const Exception& e) {
        // A failed click shows its error, unlike the automatic speech.
        mq::MessageBox(e.message(), Application.Title, mq::Buttons::Ok, mq::Icon::Error);
    }
}

void TCardLanguages::MouseEnterRepro(QLabel* speaker)
{
    speaker->setCursor(Qt::PointingHandCursor);
    mq::HelpBar(UiTexts::SpeakerHelp);
}

void TCardLanguages::MouseEnterNoRepro(QLabel* speaker)
{
    speaker->setCursor(Qt::ArrowCursor);
    mq::HelpBar(UiTexts::SpeakerNoAudioHelp);
}

void TCardLanguages::InstalovatHlas(int code)
{
    const QString text = UiTexts::AudioForLanguage + NameOf(code) + UiTexts::AudioNotInstalled;
    // The restart notice comes after the user agrees. A missing RequestVoiceLink, or a link of two
    // characters or fewer, opens nothing.
    if (mq::MessageBox(text, UiTexts::CaptionInfo, mq::Buttons::YesNo, mq::Icon::Question) != mq::IdYes)
        return;
    mq::MessageBox(UiTexts::AudioRestartAfterInstall, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
    const QString link = RequestVoiceLink ? RequestVoiceLink(code) : QString();
    mq::ProcessMessages();
    if (link.size() > 2)
        mq::OpenWebAddress(link);
}

QWidget* TCardLanguages::SpeechMenuMemo(QMenu* menu) const
{
    // The box whose speaker offers this menu on the screen now shown.
    QWidget* found = nullptr;
    // Boxes of several screens may share one menu. Plain boxes are skipped. A later visible box
    // replaces the first one found; with none visible, the first one found is kept. With no box,
    // the result is null and the language -1.
    for (const TBoxRecord& box : BoxVocabulary->Boxes()) {
        if (box.Plain || box.Speaker->property("speechMenu").value<QMenu*>() != menu)
            continue;
        if (!found || box.Container->isVisible())
            found = box.Control;
    }
    return found;
}

void TCardLanguages::ShowSpeechMenu(QMenu* menu, QAction* item)
{
    const int language = MemoLanguage(SpeechMenuMemo(menu));
    // The language is kept in the item's data for ToggleAlwaysSpeak, since the same item serves
    // whichever box opened the menu.
    item->setData(language);
    item->setText(QLatin1Char('"') + NameOf(language) + QLatin1Char('"') + UiTexts::PronounceAutomatically);
    item->setChecked(language >= 0 && TMSpeech::AlwaysSpeak(language) == 1);
}

void TCardLanguages::ToggleAlwaysSpeak(QAction* item)
{
    bool ok = false;
    const int language = item->data().toInt(&ok);
    if (!ok || language < 0)
        return;
    // The setting stays on even when no voice is found and the offer to install one is declined.
    const bool on = TMSpeech::AlwaysSpeak(language) != 1;
    TMSpeech::SetAlwaysSpeak(language, on ? 1 : 0);
    QString engine;
    std::uint8_t notInstalled = 0;
    if (on && !EngineFor(language, engine, notInstalled))
        InstalovatHlas(language);
}

void TCardLanguages::onclickLanguageOtazka()
{
    // Both menus show the database's two languages; a database without one shows NotDefined.
    questionLanguage1_->setText(NameOf(DMan ? CodeOf(DMan->Header.Language1) : -1));
    questionLanguage2_->setText(NameOf(DMan ? CodeOf(DMan->Header.Language2) : -1));
    questionMenu_->popup(QCursor::pos());
}

void TCardLanguages::onclickLanguageOdpoved()
{
    answerLanguage1_->setText(NameOf(DMan ? CodeOf(DMan->Header.Language1) : -1));
    answerLanguage2_->setText(NameOf(DMan ? CodeOf(DMan->Header.Language2) : -1));
    answerMenu_->popup(QCursor::pos());
}

// side 0 question box, 1 answer box; which 1 or 2: the database's language 1 or 2.
void TCardLanguages::ChooseLanguage(int side, int which)
{
    // On the new-card screen, or when editing from the list, only the editor's current languages
    // change; the card gets them at its next store. On the new-card screen they are also kept as
    // the choice for the next new card.
    if (!DMan)
        return;
    const int code = CodeOf(which == 1 ? DMan->Header.Language1 : DMan->Header.Language2);
    const TEditorScreen screen = ScreenOwner->Screen();
    if (screen == TEditorScreen::NewCard || (screen == TEditorScreen::EditCard && !EditingAskedCard())) {
        if (side == 0)
            currentQuestion_ = std::int16_t(code);
        else
            currentAnswer_ = std::int16_t(code);
        if (screen == TEditorScreen::NewCard) {
            if (side == 0)
                newQuestion_ = code;
            else
                newAnswer_ = code;
        }
        NaplnJazykyPrimo(true, currentQuestion_, currentAnswer_);
        NastavKlavesniceVMemu(code);
        return;
    }
    // A test screen, or the editor entered from a test: the card being asked
    // changes, on the side shown in the box that was clicked.
    const int index = Zkouseni ? Zkouseni->FrontIndex() : -1;
    // A test screen with no valid front card changes nothing.
    if (index < 0 || index >= int(DMan->CardTable.size()))
        return;
    TVocabulary& card = DMan->CardTable[size_t(index)];
    // Opened from a drill, the editor is not a drill screen, so its boxes are never treated as
    // exchanged.
    const bool exchanged = IsDrill(ScreenOwner->Screen()) && BoxVocabulary->hooks().SidesExchanged();
    const bool question = (side == 0) != exchanged;
    const std::uint16_t stored = code < 0 ? kLanguageUnset : std::uint16_t(code);
    (question ? card.QuestionLanguage : card.AnswerLanguage) = stored;
    // The phone learns of the change at the next sync, as of any edited text.
    card.TextsChanged = 1;
    // Zkouseni is non-null here, because the index is negative without it.
    Zkouseni->SetFrontLanguages(card.QuestionLanguage, card.AnswerLanguage);
    NaplnJazyky(true, index);
}

void TCardLanguages::SetCurrentLanguages(std::int16_t question, std::int16_t answer)
{
    // Nothing is redrawn here; CardScreens calls NaplnJazykyPrimo after setting them.
    currentQuestion_ = question;
    currentAnswer_ = answer;
}

void TCardLanguages::SetNewCardLanguages(std::int32_t question, std::int32_t answer)
{
    // A negative value means no choice, and CardScreens then uses the database's language for that
    // side.
    newQuestion_ = question;
    newAnswer_ = answer;
}
