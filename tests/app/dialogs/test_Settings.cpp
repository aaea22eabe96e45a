// The settings dialog driven as a user does, and the diagnostic window behind
// its two access codes.
#include "MenuClicks.h"
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "app/dialogs/UDiagnostika01R.h"
#include "app/dialogs/UNastaveni.h"
#include "app/editor/UEditor.h"
#include "app/online/AccountStore.h"
#include "app/shell/Application.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "platform/KeyboardLayouts.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Typed as a user types: one key press per character.
void Type(QWidget* field, const QString& text)
{
    // Each character becomes a KeyPress with key code 0 and the character as its text. It goes
    // straight to the field, with no key release, so handlers that read the event's text see the
    // string one character at a time.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Unlike Type, this sends a key code with no text. It is used for keys such as Delete and Space,
// which handlers recognise by code.
void Key(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

class SettingsDialog : public RunningProgram {
protected:
    void SetUp() override
    {
        // Both are reset before the base SetUp. Application.DiagnosticFirstCode outlives a single
        // test, so without this a first code typed in an earlier test would carry over.
        mq::SetKeyboardDisplay(QString());
        Application.DiagnosticFirstCode = false;
        RunningProgram::SetUp();
    }

    void TearDown() override
    {
        // Removes any diagnostic window a test opened, so the next test starts with Diagnostika01R
        // null. Deleting a null pointer does nothing.
        delete Diagnostika01R;
        RunningProgram::TearDown();
    }

    // The dialog as the Settings menu opens it.
    std::unique_ptr<TFNastaveni> Open()
    {
        auto dialog = std::make_unique<TFNastaveni>(FMain);
        // The controls are filled from the stored settings before the dialog is first shown.
        // Reopening through this helper is how the tests read back what OK saved.
        dialog->NaplnZNastaveni();
        dialog->show();
        return dialog;
    }

    // The Settings menu's dialog, left with OK as the user leaves it.
    static void ConfirmThroughTheMenu()
    {
        // The timer runs inside the modal loop that the menu action starts. It finds the dialog as
        // the active modal widget and clicks OK, so trigger returns with the dialog already
        // confirmed.
        QTimer::singleShot(0, [] {
            if (auto* dialog = dynamic_cast<TFNastaveni*>(QApplication::activeModalWidget()))
                dialog->OK->click();
        });
        FMain->nastaveni1->trigger();
    }

    QByteArray SavedSettings()
    {
        // The settings are written to the test directory first, so the bytes read back reflect
        // what OK put into the globals.
        FEditor->UlozNastaveni();
        return dir_->read(QStringLiteral("settings.dat"));
    }
};

TEST_F(SettingsDialog, TheMenuCommandIsThereAndTheFirstTabComesFirst)
{
    EXPECT_TRUE(FMain->nastaveni1->isEnabled());
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(dialog->PCNastaveni->count(), 3);
    EXPECT_EQ(dialog->PCNastaveni->tabText(0), QStringLiteral("Daily training"));
    EXPECT_EQ(dialog->PCNastaveni->tabText(1), QStringLiteral("Learning settings"));
    EXPECT_EQ(dialog->PCNastaveni->tabText(2), QStringLiteral("General settings"));
    EXPECT_EQ(dialog->PCNastaveni->currentIndex(), 0);
    EXPECT_EQ(dialog->UseGlobalHotK->text(), QStringLiteral("Use global hotkeys (it needs restart)"));
    for (QLineEdit* sample :
         {dialog->ukazkaSeznam, dialog->UkazkaEditace, dialog->UkazkaZkouseni, dialog->UkazkaZkouseniChyba})
        EXPECT_EQ(sample->text(), QStringLiteral("Font example"));
}

TEST_F(SettingsDialog, EveryControlReachesItsByteOfTheSettingsFile)
{
    struct Case {
        const char* control;
        int offset; // in settings.dat
        int value;
    };
    const Case cases[] = {{"ZTretiObr", 1, 1},        {"ZStatusB", 2, 1},       {"CZopakujZa", 3, 5},
                          {"CZopakujKolikrat", 4, 1}, {"ZAutomatickyDT", 5, 1}, {"CMinCas", 6, 9},
                          {"ZDenniProcStart", 9, 1},  {"PlovouciNap", 26, 1},   {"UzavreniDatab", 32, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Each control is set to its case value and then back to 0, so one pass proves the byte
        // follows the control both ways. Because the 0 round comes last for every control, all of
        // them end switched off.
        for (int value : {c.value, 0}) {
            auto dialog = Open();
            QWidget* control = dialog->findChild<QWidget*>(QString::fromLatin1(c.control));
            ASSERT_NE(control, nullptr);
            // A checkbox stores 1 or 0. A combo box stores its current index; for example, CMinCas
            // at index 9 must give byte 9 at offset 6.
            if (auto* box = qobject_cast<QCheckBox*>(control))
                box->setChecked(value != 0);
            else
                qobject_cast<QComboBox*>(control)->setCurrentIndex(value);
            dialog->OK->click();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            const QByteArray file = SavedSettings();
            // The file length must stay 144 whatever the values are.
            ASSERT_EQ(file.size(), 144);
            EXPECT_EQ(int(quint8(file[c.offset])), value);

            // Opened again, the dialog shows what was stored.
            auto again = Open();
            QWidget* shown = again->findChild<QWidget*>(QString::fromLatin1(c.control));
            if (auto* box = qobject_cast<QCheckBox*>(shown))
                EXPECT_EQ(box->isChecked(), value != 0);
            else
                EXPECT_EQ(qobject_cast<QComboBox*>(shown)->currentIndex(), value);
        }
    }
    EXPECT_EQ(Application.ShowHint, false); // PlovouciNap last went off
}

TEST_F(SettingsDialog, FontsAndColoursGoBackOnOkOnly)
{
    EditorFonts[1].Name = QStringLiteral("Arial Unicode MS"); // a face Debian lacks stays as named
    EditorFonts[1].CharSet = 238;
    QFont serif(QStringLiteral("DejaVu Serif"), 14);
    serif.setBold(true);
    serif.setItalic(true);
    const QString colour = QColor(0x11, 0x22, 0x33).name();
    auto dialog = Open();
    // Choices are queued in the order the pickers open: the serif's string form goes to the
    // FontPisma picker, then the colour name to the BitBtn3 picker.
    answers_.pushChoice(serif.toString());
    answers_.pushChoice(colour);
    dialog->FontPisma->click(); // test font
    dialog->BitBtn3->click();   // error colour
    // The samples change at once, before OK.
    EXPECT_EQ(dialog->UkazkaZkouseni->font().pointSize(), 14);
    EXPECT_EQ(dialog->UkazkaZkouseniChyba->palette().color(QPalette::Base), QColor(0x11, 0x22, 0x33));

    // Storno: nothing is kept.
    const TEditorFonts before = EditorFonts;
    const TEditorSettings settingsBefore = EditorSettings;
    dialog->Storno->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(EditorFonts, before);
    EXPECT_EQ(EditorSettings.WrongColor, settingsBefore.WrongColor);

    dialog = Open();
    answers_.pushChoice(serif.toString());
    answers_.pushChoice(colour);
    // The empty third choice goes to the picker that BitBtn4 opens. Nothing comes of it, and
    // EditorFonts[0] must stay equal to its copy.
    answers_.pushChoice(QString()); // a font dialog cancelled
    dialog->FontPisma->click();
    dialog->BitBtn7->click(); // editing colour
    dialog->BitBtn4->click();
    dialog->OK->click();
    EXPECT_EQ(EditorFonts[2].Name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(EditorFonts[2].Size, 14);
    EXPECT_EQ(EditorFonts[2].Style, mq::fsBold | mq::fsItalic);
    EXPECT_EQ(EditorFonts[0], before[0]);
    EXPECT_EQ(EditorFonts[1].Name, QStringLiteral("Arial Unicode MS"));
    EXPECT_EQ(EditorFonts[1].CharSet, 238);
    // The colour QColor(0x11, 0x22, 0x33) is held as 0x332211, with red in the low byte, so the
    // file shows the bytes 11 22 33 00 at offset 12.
    EXPECT_EQ(EditorSettings.EditColor, 0x332211);
    // The look is applied to the work form at once.
    EXPECT_EQ(FEditor->Drill.MZKC()->font().pointSize(), 14);
    EXPECT_EQ(FEditor->CardEdit.MCesky()->palette().color(QPalette::Base), QColor(0x11, 0x22, 0x33));
    const QByteArray file = SavedSettings();
    EXPECT_EQ(file.mid(12, 4), QByteArray("\x11\x22\x33\x00", 4));
}

TEST_F(SettingsDialog, HotKeySwitchIsKeptForTheNextStart)
{
    auto dialog = Open();
    // The checkbox starts from AccountStore. OK both updates AccountStore and saves the switch
    // that LoadGlobalHotKeysSwitch reads, checked here in both directions.
    EXPECT_EQ(dialog->UseGlobalHotK->isChecked(), AccountStore.UseGlobalHotKeys);
    dialog->UseGlobalHotK->setChecked(false);
    dialog->OK->click();
    EXPECT_FALSE(AccountStore.UseGlobalHotKeys);
    EXPECT_FALSE(LoadGlobalHotKeysSwitch());
    dialog = Open();
    dialog->UseGlobalHotK->setChecked(true);
    dialog->OK->click();
    EXPECT_TRUE(LoadGlobalHotKeysSwitch());
}

TEST_F(SettingsDialog, OkDuringATestShowsTheQuestionAgain)
{
    // A test with a card still to ask: an empty one would end at once.
    TVocabulary card;
    card.Question = QStringLiteral("q");
    card.Answer = QStringLiteral("a");
    DMan->AddWord(card);
    DatabaseOpen = 1;
    std::uint8_t capReached = 0;
    Zkouseni->StartTest(kModeAllCards, 0, 0, 0, 0, {card.BranchPath}, 1, 0, capReached);
    // On each drill screen the answer step is set first, so returning to TTestStep::Question
    // proves that OK through the menu reset the step.
    for (TEditorScreen screen : {TEditorScreen::SelfGradedDrill, TEditorScreen::WrittenDrill}) {
        FEditor->NastavVzhled(screen, TTestStep::Answer); // the answer is shown
        ConfirmThroughTheMenu();
        EXPECT_EQ(FEditor->Screen, screen);
        EXPECT_EQ(FEditor->SubMode, TTestStep::Question);
    }
    // Off the drill screens, OK leaves the sub-mode at First instead.
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    ConfirmThroughTheMenu();
    EXPECT_EQ(FEditor->SubMode, TTestStep::First);
}

// Builds an ad or poll record from an id, a first text and an answered day. The second text, the
// link, three options and answer 2 are fixed, and the list test expects them in its columns.
rReklamaVSouboru Record(std::int64_t id, const char* first, int day)
{
    rReklamaVSouboru r;
    r.Id = id;
    r.Texts = {QString::fromLatin1(first), QStringLiteral("second"), QStringLiteral("http://link")};
    r.OptionCount = 3;
    r.Answer = 2;
    r.DayAnswered = day;
    return r;
}

TEST_F(SettingsDialog, TwoAccessCodesOpenTheDiagnosticWindow)
{
    auto dialog = Open();
    dialog->ukazkaSeznam->clear();
    Type(dialog->ukazkaSeznam, QStringLiteral("*marble*")); // the second code alone does nothing
    // The second code typed first opens nothing; the codes count only in order.
    EXPECT_TRUE(Diagnostika01R.isNull());
    dialog->ukazkaSeznam->clear();
    Type(dialog->ukazkaSeznam, QStringLiteral("*tulip*"));
    // A recognised code empties the field at once.
    EXPECT_TRUE(dialog->ukazkaSeznam->text().isEmpty());
    const QPalette palette = dialog->ukazkaSeznam->palette();
    EXPECT_EQ(palette.color(QPalette::Base), palette.color(QPalette::Text)); // typing is not to be seen
    EXPECT_TRUE(Diagnostika01R.isNull());
    Type(dialog->ukazkaSeznam, QStringLiteral("*marble*"));
    ASSERT_FALSE(Diagnostika01R.isNull());
    EXPECT_TRUE(Diagnostika01R->isVisible());
    EXPECT_TRUE(dialog->ukazkaSeznam->text().isEmpty());

    // The first code is remembered for the rest of the run.
    delete Diagnostika01R;
    auto later = Open();
    later->ukazkaSeznam->clear();
    Type(later->ukazkaSeznam, QStringLiteral("*marble*"));
    EXPECT_FALSE(Diagnostika01R.isNull());
}

// Opened from the Settings menu the dialog holds the program modally; the
// diagnostic window that its codes open still takes the user's keys (given
// through the window system, which keeps them from windows the dialog blocks).
TEST_F(SettingsDialog, DiagnosticWindowTakesKeysWhileTheDialogIsOpen)
{
    Reklama->Ads = {Record(11, "first", 0), Record(12, "second", 0)};
    bool shown = false;
    // Everything has to happen inside this timer: it runs in the modal loop of the dialog the menu
    // opens, and ClickMenuItem returns only after Storno ends that loop.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = dynamic_cast<TFNastaveni*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->ukazkaSeznam->clear();
        Type(dialog->ukazkaSeznam, QStringLiteral("*tulip*"));
        Type(dialog->ukazkaSeznam, QStringLiteral("*marble*"));
        TDiagnostika01R* window = Diagnostika01R;
        shown = window && window->isVisible();
        if (shown) {
            window->ListView1->setCurrentItem(window->ListView1->topLevelItem(0));
            window->ListView1->setFocus();
            // The key goes to the window's handle, through the window system, so it reaches the
            // list only if the dialog's modality leaves the window unblocked. Delete on the first
            // row removes ad 11.
            QTest::keyClick(window->windowHandle(), Qt::Key_Delete);
        }
        QTest::mouseClick(dialog->Storno, Qt::LeftButton);
    });
    // A failed ASSERT inside the timer leaves only the lambda. shown then stays false, and the
    // check below reports it.
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->nastaveni1));
    EXPECT_TRUE(shown);
    ASSERT_EQ(Reklama->Ads.size(), 1u);
    EXPECT_EQ(Reklama->Ads[0].Id, 12);
}

TEST_F(SettingsDialog, DiagnosticWindowListsAndEditsTheRecords)
{
    Reklama->Ads = {Record(11, "first", 0), Record(12, "second", 45000), Record(13, "third", 0)};
    Reklama->Polls = {Record(21, "poll", 0)};
    // The window is made directly rather than through the codes. It is stored in Diagnostika01R so
    // that TearDown deletes it.
    auto* window = new TDiagnostika01R;
    Diagnostika01R = window;
    window->show();
    QTreeWidget* list = window->ListView1;
    // PC is checked at the start, so the list shows Reklama->Ads; checking Mobil switches the list
    // to Polls.
    EXPECT_TRUE(window->PC->isChecked());
    EXPECT_EQ(window->Label1->text(), QStringLiteral("PC"));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const QStringList row{QStringLiteral("12"),     QStringLiteral("1"),          QStringLiteral("second"),
                          QStringLiteral("second"), QStringLiteral("3"),          QStringLiteral("2"),
                          QStringLiteral("45000"),  QStringLiteral("http://link")};
    // Row 1 is Record(12, "second", 45000); the expected cells show its id, its texts, its option
    // count, its answer, its day and its link.
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(list->topLevelItem(1)->text(column), row[column]) << column;
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Otazka"));
    EXPECT_EQ(list->columnWidth(0), 80);

    // Keys with no row selected do nothing.
    list->setCurrentItem(nullptr);
    list->clearSelection();
    // With no current or selected row, Delete must leave all three ads.
    Key(list, Qt::Key_Delete);
    EXPECT_EQ(Reklama->Ads.size(), 3u);

    list->setCurrentItem(list->topLevelItem(0));
    // Delete on row 0 removes ad 11 both from Reklama->Ads and from the list, so ad 12 moves to
    // the front.
    Key(list, Qt::Key_Delete);
    ASSERT_EQ(Reklama->Ads.size(), 2u);
    EXPECT_EQ(Reklama->Ads[0].Id, 12);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(1));
    // Space on a row sets its record's answered day to today.
    Key(list, Qt::Key_Space);
    EXPECT_EQ(Reklama->Ads[1].DayAnswered, mq::Today());

    window->Mobil->setChecked(true);
    EXPECT_EQ(window->Label1->text(), QStringLiteral("Mobil"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("21"));
    // BitBtn1 sets today's day on the only poll listed.
    window->BitBtn1->click();
    EXPECT_EQ(Reklama->Polls[0].DayAnswered, mq::Today());
    // SmazatVSE empties only the list on show, the polls; the two remaining ads stay.
    window->SmazatVSE->click();
    EXPECT_TRUE(Reklama->Polls.empty());
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(Reklama->Ads.size(), 2u);
}

} // namespace
