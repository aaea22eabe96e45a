// The word-list import form, driven as a user drives it.
#include "RunningProgram.h"

#include "app/imports/uPajcovac.h"
#include "common/Random.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"
#include "widgets/ShapeButton.h"
#include "widgets/SmoothMenu.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QStackedLayout>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <set>

namespace {

// Each test starts with a database open, the card list shown with the first folder selected, the
// Edit menu opened and closed, and the import form already opened from that menu, so every test
// body can drive form_ at once.
class WordListImport : public RunningProgram {
protected:
    // The steps run in this order because the Edit menu offers the import only beside the card
    // list with a folder selected, and it sets its items only when opened. A fatal failure here
    // skips the test body, so no test ever runs with a null form_.
    void SetUp() override
    {
        RunningProgram::SetUp();
        OpenDatabase();
        // Any other screen, or no selected folder, leaves MenuImport disabled and the form never
        // opens (see ImportNeedsAFolder).
        FEditor->NastavVzhled(TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        OpenEditMenu();
        FMain->MenuImport->trigger();
        // The menu action leaves the form in the global pajcovat, and the tests keep that pointer
        // here.
        form_ = pajcovat;
        ASSERT_NE(form_, nullptr);
    }

    // The Edit menu opened and closed again: it sets its items on opening.
    static void OpenEditMenu()
    {
        FMain->Editace1->popup(QPoint(0, 0));
        QApplication::processEvents();
        FMain->Editace1->hide();
    }

    // The text goes through the system clipboard and the form's paste button, as a user's paste
    // would, so each call replaces whatever the clipboard held before.
    void Paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::mouseClick(form_->ZeSchranky, Qt::LeftButton);
    }

    // Reads columns 0 and 1 of each top-level row of the preview list, in list order. An empty
    // form gives an empty vector.
    std::vector<std::pair<QString, QString>> Preview() const
    {
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 0; i < form_->ListView1->topLevelItemCount(); ++i)
            rows.emplace_back(form_->ListView1->topLevelItem(i)->text(0), form_->ListView1->topLevelItem(i)->text(1));
        return rows;
    }

    Tpajcovat* form_ = nullptr;
};

using Rows = std::vector<std::pair<QString, QString>>;

// The sample text is neither parsed into pending pairs nor shown in the preview, and the two
// languages come from the open database's header.
TEST_F(WordListImport, OpensWithTheSampleAndThePairsLanguages)
{
    EXPECT_TRUE(FMain->MenuImport->isEnabled());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(form_->windowTitle(), "Mass import of flashcards");
    EXPECT_EQ(form_->zdroj->toPlainText(), "Monday\tlundi\nTuesday\tmardi");
    EXPECT_TRUE(form_->Pending().empty()); // the sample is no data
    EXPECT_EQ(form_->JazykOtazky->currentIndex(), kFrench);
    EXPECT_EQ(form_->JazykOdpovedi->currentIndex(), kEnglish);
    EXPECT_EQ(form_->OddelovacOO->count(), 6);
    EXPECT_EQ(form_->OddelovacOO->itemText(0), "Tabulator");
    EXPECT_EQ(form_->VJakemPoradi->itemText(1), "Random order");
    EXPECT_TRUE(form_->ListView1->headerItem()->text(0).startsWith("Question ("));
    EXPECT_EQ(form_->SmoothMenu1->Items().Count(), 2);
    // Over the program and whole on the screen, and its two pages' captions
    // whole on the menu strip, on a second line where one is too short.
    const QRect desk = FMain->screen()->availableGeometry();
    const QRect frame = form_->frameGeometry();
    // A form larger than the desktop cannot fit inside it, so then only its top-left corner must
    // be visible.
    if (frame.width() <= desk.width() && frame.height() <= desk.height())
        EXPECT_TRUE(desk.contains(frame));
    else
        EXPECT_TRUE(desk.contains(frame.topLeft())); // its title and first controls in sight
    const QPoint off = form_->frameGeometry().center() - FMain->frameGeometry().center();
    // Centring over the program is required only where the desktop leaves room on both sides. For
    // example, with a desktop 1920 wide and the program's centre 200 px off the desktop's centre,
    // the room is 1920 - 400 = 1520, so a form 1000 wide must sit within 2 px of the program's
    // centre. The vertical offset is always held to 2 px.
    const bool roomBeside =
        form_->width() <= desk.width() - 2 * std::abs(FMain->frameGeometry().center().x() - desk.center().x());
    EXPECT_TRUE(!roomBeside || std::abs(off.x()) <= 2) << off.x();
    EXPECT_LE(std::abs(off.y()), 2);
    for (int i = 0; i < 2; ++i) {
        const TSmoothMenuItem& page = form_->SmoothMenu1->Items()[i];
        TSmoothMenuItemAppearance& look = form_->SmoothMenu1->ItemAppearance();
        for (const mq::TFont& font : {look.Font(), look.SelectedFont(), look.HoverFont()}) {
            // Each caption is laid out word-wrapped in its caption rectangle's width plus one,
            // with a practically unlimited height. The item must be at least as wide as that
            // layout, and the wrapped text must end above the strip's bottom, for the normal,
            // selected and hover fonts alike.
            const QRectF laid =
                QFontMetricsF(font.toQFont())
                    .boundingRect(QRectF(0, 0, page.CaptionRect.width() + 1, 1e6), Qt::TextWordWrap, page.Caption());
            EXPECT_GE(page.ItemRect.width(), laid.width()) << page.Caption().toStdString();
            EXPECT_LE(page.CaptionRect.top() + laid.height(), form_->SmoothMenu1->height())
                << page.Caption().toStdString();
        }
    }

    // The first key clears the sample; what is typed is converted at once.
    form_->zdroj->setFocus();
    // The tab is typed into the text, not used to move focus, and the result holds only what was
    // typed, so the sample was cleared by the first key.
    QTest::keyClicks(form_->zdroj, "dog\tchien");
    EXPECT_EQ(form_->zdroj->toPlainText(), "dog\tchien");
    EXPECT_EQ(Preview(), (Rows{{"dog", "chien"}}));
}

TEST_F(WordListImport, DelimiterChoicesSplitTheLinesAndImportGoesToTheSelectedFolder)
{
    // The second line starts with two empty fields, and the third line is padded with spaces and
    // has no delimiter.
    Paste("one;two;three\n;;four;five\n lonely \n");
    EXPECT_EQ(Preview(), (Rows{{"one;two;three", ""}, {";;four;five", ""}, {"lonely", ""}}));
    // With semicolons, empty fields are skipped and only the first two fields of a line become the
    // pair. A line with no delimiter keeps an empty answer, and surrounding spaces are trimmed.
    form_->OddelovacOO->setCurrentIndex(2); // Semicolon
    EXPECT_EQ(Preview(), (Rows{{"one", "two"}, {"four", "five"}, {"lonely", ""}}));
    form_->SmoothMenu1ItemClick(1);
    EXPECT_TRUE(form_->ListView1->isVisible());

    // All three pairs become cards in order, with the form's languages and learning state 0, and
    // the form closes afterwards.
    QTest::mouseClick(form_->Provest, Qt::LeftButton);
    ASSERT_EQ(DMan->CardTable.size(), 3u);
    const TVocabulary& c = DMan->CardTable[1];
    EXPECT_EQ(c.Question, "four");
    EXPECT_EQ(c.Answer, "five");
    EXPECT_TRUE(TDMan::SamePath(c.BranchPath, Path({1})));
    EXPECT_EQ(c.QuestionLanguage, kFrench);
    EXPECT_EQ(c.AnswerLanguage, kEnglish);
    EXPECT_EQ(c.LearningState, 0);
    // The third line's empty answer ends up as a single space.
    EXPECT_EQ(DMan->CardTable[2].Answer, " "); // an empty side is stored as the store keeps it
    // The card list shows the folder's new cards.
    EXPECT_EQ(FEditor->CardList.ListedCardCount(), 3);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(ShownWindow<TTabuleSObrazkem>(), nullptr); // only three cards
}

// CheckBox5 makes each paste add to the pairs instead of replacing them. Typing after the last
// paste edits only that paste's last pair ("c", "3" becomes "3xy") rather than adding its rows
// again.
TEST_F(WordListImport, KeepPairsAccumulatesPastesWithoutRepeatingThemOnTyping)
{
    form_->CheckBox5->setChecked(true);
    Paste("a\t1\nb\t2");
    Paste("c\t3");
    EXPECT_EQ(Preview(), (Rows{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    form_->zdroj->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_->zdroj, "x");
    QTest::keyClicks(form_->zdroj, "y");
    EXPECT_EQ(Preview(), (Rows{{"a", "1"}, {"b", "2"}, {"c", "3xy"}}));
    QTest::mouseClick(form_->Vymazat, Qt::LeftButton);
    EXPECT_TRUE(Preview().empty());

    // With the box cleared, each paste replaces the previous pairs.
    form_->CheckBox5->setChecked(false);
    Paste("a\t1");
    Paste("c\t3");
    EXPECT_EQ(Preview(), (Rows{{"c", "3"}}));
}

// Each file in turn must give the same first pair and the same accented last question, whether it
// has a byte order mark or is in the 8-bit code page.
TEST_F(WordListImport, FilesAreReadAsUtf8OrTheEightBitCodePage)
{
    const struct {
        const char* file;
    } cases[] = {{"imports/wordlist-utf8.txt"}, {"imports/wordlist-utf8-bom.txt"}, {"imports/wordlist-1252.txt"}};
    for (const auto& c : cases) {
        answers_.pushChoice(mqtest::FixturePath(QString::fromLatin1(c.file)));
        QTest::mouseClick(form_->ZeSouboru, Qt::LeftButton);
        const Rows rows = Preview();
        ASSERT_GE(rows.size(), 2u) << c.file;
        EXPECT_EQ(rows[0], (std::pair<QString, QString>{"Monday", "lundi"})) << c.file;
        EXPECT_EQ(rows.back().first, QString::fromUtf8("caf\xc3\xa9")) << c.file;
    }
    // This checks the 1252 file, the last one read: its dash outside Latin-1 is decoded too.
    EXPECT_EQ(Preview().back().second, QString::fromUtf8("coffee \xe2\x80\x93 hot"));
    // A cancelled dialog changes nothing.
    answers_.pushChoice(QString());
    QTest::mouseClick(form_->ZeSouboru, Qt::LeftButton);
    // The preview still shows the 1252 file's two rows.
    EXPECT_EQ(Preview().size(), 2u);
}

// The file dialog remembers its folder in the program's own folder, never in
// the configuration the user's other programs share.
TEST_F(WordListImport, TheFileDialogKeepsWhatItRemembersInTheProgramsFolder)
{
    // Every 20 ms the timer rejects whatever file dialog is modal, because this test lets the real
    // dialog appear. The click then returns once the dialog is gone.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    cancel.start(20);
    answers_.letDialogsShow();
    QTest::mouseClick(form_->ZeSouboru, Qt::LeftButton);
    // Both the settings file and the user-scope QtProject settings path must lie inside the test's
    // own folder, dir_.
    EXPECT_TRUE(dir_->exists(QStringLiteral("QtProject.conf")));
    EXPECT_TRUE(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName().startsWith(dir_->path()));
}

TEST_F(WordListImport, MarkerCutsTheSourceAndIsKeptWithTheOptions)
{
    // Only the lines after the "##" line hold data, so the header line must not appear in the
    // preview.
    Paste("header line\n##\nq\ta");
    form_->CheckBox4->setChecked(true);
    form_->Edit1->setText("##");
    QTest::mouseClick(form_->vlozit, Qt::LeftButton);
    EXPECT_EQ(Preview(), (Rows{{"q", "a"}}));
    form_->ProvestClick();
    // The marker and both checkbox options are stored when the import runs, not when they are set.
    EXPECT_EQ(Reklama->Text0, "##");
    EXPECT_EQ(EditorSettings.ImportOptions2[0], 1);
    EXPECT_EQ(EditorSettings.ImportOptions2[1], 0);
}

TEST_F(WordListImport, RandomOrderDrawsFromTheRemainingCardsAndManyCardsCongratulateOnce)
{
    InstallPicture(QStringLiteral("images/pozadi/UkazkaSdileniEnglish.bmp"));
    form_->VJakemPoradi->setCurrentIndex(1);
    Paste("1\ta\n2\tb\n3\tc\n4\td\n5\te");
    // Each draw is an index into the cards not yet taken. From [1,2,3,4,5], 4 picks "5", leaving
    // [1,2,3,4]. Then 0 picks "1", 2 picks "4" from [2,3,4], and 0 and 0 pick "2" and "3".
    mq::ScriptedRandom draws({4, 0, 2, 0, 0});
    form_->ProvestClick();
    std::vector<QString> order;
    for (const TVocabulary& c : DMan->CardTable)
        order.push_back(c.Question);
    EXPECT_EQ(order, (std::vector<QString>{"5", "1", "4", "2", "3"}));

    // The bulk import's own board: ticking it away leaves the editor's due.
    auto* board = ShownWindow<TTabuleSObrazkem>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->ALabel1->Caption(), UiTexts::CongratulationText);
    EXPECT_FALSE(board->Image1->pixmap().isNull());
    EXPECT_FALSE(FMain->isEnabled());
    board->CheckBox1->setChecked(true);
    QTest::mouseClick(board->BOk, Qt::LeftButton);
    EXPECT_TRUE(FMain->isEnabled());
    EXPECT_EQ(Reklama->PictureBoard2, 1);
    EXPECT_EQ(Reklama->PictureBoard1, 0);
    EXPECT_TRUE(PictureBoardDue(0, 1));

    // A second import of five cards must show no board, and with every draw at 0 the cards are
    // added in input order.
    FMain->MenuImport->trigger();
    Paste("1\ta\n2\tb\n3\tc\n4\td\n5\te");
    mq::ScriptedRandom again({0, 0, 0, 0, 0});
    pajcovat->ProvestClick();
    EXPECT_EQ(DMan->CardTable.size(), 10u);
    EXPECT_EQ(ShownWindow<TTabuleSObrazkem>(), nullptr);
}

TEST_F(WordListImport, WithoutAnOpenDatabaseNothingIsAdded)
{
    // With no database open, the import is refused with a message, adds nothing and leaves the
    // form open.
    DatabaseOpen = 0;
    Paste("q\ta");
    form_->ProvestClick();
    EXPECT_TRUE(DMan->CardTable.empty());
    EXPECT_TRUE(Asked(UiTexts::NoDatabaseOpen));
    EXPECT_TRUE(form_->isVisible());
}

// Cards are never filed where no folder lists them: the menu offers the import
// only beside the card list with a folder selected, and the form refuses to
// import without one.
TEST_F(WordListImport, ImportNeedsAFolder)
{
    // The form is closed first, so each case checks whether the menu and button can open it anew.
    form_->close();
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool offered;
    } cases[] = {
        {"card list, folder selected", [] {}, true},
        {"start board", [] { FEditor->NastavVzhled(TEditorScreen::DatabaseList); }, false},
        {"drill pick screen", [] { FEditor->NastavVzhled(TEditorScreen::TestPick); }, false},
        {"no folder in the database",
         [] {
             // Clearing the tree removes every folder. The tree stays empty for the rest of the
             // test.
             Fstrom->Tree.Clear();
             FEditor->NastavVzhled(TEditorScreen::CardList);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the card list with folder 0 selected, and its arrange step then
        // undoes one of those conditions.
        FEditor->NastavVzhled(TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        c.arrange();
        OpenEditMenu();
        EXPECT_EQ(FMain->MenuImport->isEnabled(), c.offered);
        if (c.offered) {
            // The card list's own Import button opens the same form.
            FEditor->SeznamImportClick();
            EXPECT_TRUE(form_->isVisible());
            form_->close();
        }
    }
    // A form opened while a folder was selected, whose folder then went away.
    OpenEditMenu();
    // The last case left the database without folders, so the form is opened with none to import
    // into.
    ASSERT_EQ(Fstrom->Tree.Count(), 0);
    OpenWordListImport();
    Paste("q\ta");
    form_->ProvestClick();
    EXPECT_TRUE(DMan->CardTable.empty());
    EXPECT_TRUE(Asked(UiTexts::NoFolderSelected));
    EXPECT_TRUE(form_->isVisible());
}

// Escape closes the form from whatever has the focus, as the title bar's close
// button does: the next opening starts afresh, as after that button.
TEST_F(WordListImport, EscapeClosesTheFormAsItsCloseButtonDoes)
{
    // The same Escape must work from a text edit, a combo box and a line edit. Each round reopens
    // the form and types first, so there is something the next opening must drop.
    for (QWidget* focus : std::initializer_list<QWidget*>{form_->zdroj, form_->JazykOtazky, form_->Edit2}) {
        OpenEditMenu();
        FMain->MenuImport->trigger();
        ASSERT_TRUE(form_->isVisible());
        QTest::keyClicks(form_->zdroj, "typed\t1");
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(form_->isVisible()) << focus->objectName().toStdString();
    }
    OpenEditMenu();
    FMain->MenuImport->trigger();
    // After several Escapes, the form opens with the sample again, not with the last typed text.
    EXPECT_EQ(form_->zdroj->toPlainText(), "Monday\tlundi\nTuesday\tmardi");
}

// The form outlives the database it was first opened for: each opening takes
// the open database's languages and starts with nothing pending.
TEST_F(WordListImport, EachOpeningStartsAfreshForTheOpenDatabase)
{
    form_->CheckBox5->setChecked(true); // keep adding: nothing kept may leak into the next opening
    Paste("a\t1\nb\t2");
    form_->SmoothMenu1ItemClick(1);
    ASSERT_EQ(form_->Pending().size(), 2u);
    form_->close();

    // Header language 1 goes to the answer and language 2 to the question, so 5 and 7 come back
    // swapped on the two combo boxes.
    DMan->Header.Language1 = 5;
    DMan->Header.Language2 = 7;
    OpenEditMenu();
    FMain->MenuImport->trigger();
    ASSERT_TRUE(form_->isVisible());
    EXPECT_EQ(form_->JazykOtazky->currentIndex(), 7);
    EXPECT_EQ(form_->JazykOdpovedi->currentIndex(), 5);
    EXPECT_TRUE(form_->ListView1->headerItem()->text(0).contains(form_->JazykOtazky->itemText(7).trimmed()));
    EXPECT_EQ(form_->zdroj->toPlainText(), "Monday\tlundi\nTuesday\tmardi");
    EXPECT_TRUE(form_->Pending().empty());
    EXPECT_TRUE(Preview().empty());
    EXPECT_FALSE(form_->ListView1->isVisible()); // the source page again
    Paste("c\t3");
    EXPECT_EQ(Preview(), (Rows{{"c", "3"}}));
    QTest::mouseClick(form_->Provest, Qt::LeftButton);
    ASSERT_EQ(DMan->CardTable.size(), 1u);
    // The cards take the languages of this opening, not those of the first one.
    EXPECT_EQ(DMan->CardTable[0].QuestionLanguage, 7);
    EXPECT_EQ(DMan->CardTable[0].AnswerLanguage, 5);
}

// Distinct colours of a picture: a blank or one-colour picture has one or two.
int Colours(const QPixmap& picture)
{
    // Every pixel goes into a set, so the count is of distinct RGB values. Cost grows with the
    // picture's area.
    const QImage image = picture.toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST_F(WordListImport, InstructionBoardsExplainTheTwoPrograms)
{
    struct Case {
        QPushButton* button;
        QString caption;
        QString first;
        QSize size;
    };
    QImage previous;
    // The Excel and Word boards differ in their caption, their first instruction and their fixed
    // size.
    for (const Case& c : {Case{form_->ZExcelu, "Import from Excel", UiTexts::ImportExcelStep1, QSize(318, 364)},
                          Case{form_->ZWordu, "Import from Word", UiTexts::ImportWordStep1, QSize(321, 386)}}) {
        SCOPED_TRACE(c.caption.toStdString());
        QTest::mouseClick(c.button, Qt::LeftButton);
        auto* board = ShownWindow<TImportWord>();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->windowTitle(), c.caption);
        EXPECT_EQ(board->Label1->text(), c.first);
        EXPECT_EQ(board->Label3->text(), UiTexts::ImportStep3);
        EXPECT_TRUE(board->isModal());
        // Only the Excel button's board is a TImportZExcelu.
        EXPECT_EQ(dynamic_cast<TImportZExcelu*>(board) != nullptr, c.button == form_->ZExcelu);
        EXPECT_EQ(board->size(), c.size);

        // The three instructions whole, one under the other; the picture of
        // what to mark below them, above Ok, inside the board.
        const QLabel* lines[] = {board->Label1, board->Label2, board->Label3};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_TRUE(lines[i]->isVisible());
            // A label no shorter than its height for its width shows its whole wrapped text.
            EXPECT_GE(lines[i]->height(), lines[i]->heightForWidth(lines[i]->width()));
            EXPECT_TRUE(board->rect().contains(lines[i]->geometry()));
            if (i > 0) {
                EXPECT_GT(lines[i]->y(), lines[i - 1]->geometry().bottom());
            }
        }
        const QPixmap picture = board->Image1->pixmap();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(board->Image1->isVisible());
        // The picture is measured in device-independent pixels, so the checks hold at any screen
        // scale.
        const QSize shown = picture.deviceIndependentSize().toSize();
        EXPECT_GE(shown.width(), 250);
        EXPECT_GE(shown.height(), 140);
        EXPECT_EQ(board->Image1->size(), shown);
        EXPECT_TRUE(board->rect().contains(board->Image1->geometry()));
        EXPECT_GT(board->Image1->y(), board->Label3->geometry().bottom());
        EXPECT_LT(board->Image1->geometry().bottom(), board->BOk->y());
        EXPECT_TRUE(board->rect().contains(board->BOk->geometry()));
        // More than 20 colours rules out a blank or flat placeholder picture.
        EXPECT_GT(Colours(picture), 20);
        // On the first pass previous is a null image, and on the second it holds the Excel board's
        // picture.
        EXPECT_NE(picture.toImage(), previous); // each board its own picture
        previous = picture.toImage();

        int result = 0;
        // Ok must close the board with result code 1, and the form stays open behind it.
        QObject::connect(board, &QDialog::finished, [&result](int code) { result = code; });
        QTest::mouseClick(board->BOk, Qt::LeftButton);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ShownWindow<TImportWord>(), nullptr);
        EXPECT_TRUE(form_->isVisible());
    }
    // Opening and closing the boards asks the user nothing.
    EXPECT_TRUE(answers_.asked().empty());
}

TEST_F(WordListImport, ALargeFontMakesTheBoardTallerRatherThanCoverALine)
{
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPixelSize(22);
    // The large font is in effect only while the board is built, and the normal font comes back
    // right after the click.
    QApplication::setFont(large);
    QTest::mouseClick(form_->ZWordu, Qt::LeftButton);
    QApplication::setFont(normal);
    auto* board = ShownWindow<TImportWord>();
    ASSERT_NE(board, nullptr);
    // 386 is the Word board's height in the normal font, so the board grew instead of keeping its
    // fixed size and covering a line.
    EXPECT_GT(board->height(), 386);
    EXPECT_GE(board->Label3->height(), board->Label3->heightForWidth(board->Label3->width()));
    EXPECT_GT(board->Image1->y(), board->Label3->geometry().bottom());
    EXPECT_LT(board->Image1->geometry().bottom(), board->BOk->y());
    EXPECT_TRUE(board->rect().contains(board->BOk->geometry()));
    QTest::mouseClick(board->BOk, Qt::LeftButton);
}

} // namespace
