// Question and answer boxes: their fitting rules, worked out by hand, and the
// real widgets they build.
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using BoxGeometry::Box;

namespace {

// Checks BoxGeometry's pure fitting functions against hand-worked numbers, then TBoxVocabulary on
// a real 820 x 451 host that holds two memos and a tree. The arithmetic tests pin down the
// rounding and clamping rules: how two memo containers split a parent, how two card sides give up
// height, where a memo sits below its header, how plain boxes are inset, how the download caption
// shortens, and which languages get a speaker. The widget tests then show the same numbers
// arriving as geometry. BoxHost registers and activates every box in its constructor, so each
// widget test starts with shown boxes and lays them out itself.
TEST(BoxFitting, MemoContainersShareTheParent)
{
    // (301 - 20) / 2 = 140.5 -> 140; (301 + 20) / 2 = 160.5 -> 160
    EXPECT_EQ(BoxGeometry::MemoContainer(0, 400, 301), (Box{0, 0, 400, 140}));
    // The second container starts at (301 + 20) / 2 and is as high as the first, so 20 pixels lie
    // between them.
    EXPECT_EQ(BoxGeometry::MemoContainer(1, 400, 301), (Box{0, 160, 400, 140}));
    // (451 - 20) / 2 = 215.5 -> 216; (451 + 20) / 2 = 235.5 -> 236
    EXPECT_EQ(BoxGeometry::MemoContainer(0, 820, 451), (Box{0, 0, 820, 216}));
    // Half values go to the even neighbour: 140.5 becomes 140 but 215.5 becomes 216, and 160.5
    // becomes 160 but 235.5 becomes 236.
    EXPECT_EQ(BoxGeometry::MemoContainer(1, 820, 451), (Box{0, 236, 820, 216}));
    // A short parent keeps 4 pixels between them: (126 - 4) / 2 = 61, (126 + 4) / 2 = 65
    EXPECT_EQ(BoxGeometry::MemoContainer(0, 400, 126), (Box{0, 0, 400, 61}));
    // The heights stay equal at 61, and the second top is the first height plus the gap: 61 + 4 =
    // 65.
    EXPECT_EQ(BoxGeometry::MemoContainer(1, 400, 126), (Box{0, 65, 400, 61}));
}

// The expectations read the arguments as room, then each side's need and its smallest size. 100
// holds 20 + 50, so the question gets 20 plus half of the 30 left over, which is 35. In 70 there
// are 13 too many, and the expected value takes 13 x 11 / 33 = 4 (integer division) from the
// question's 29. In 60 even 18 + 52 = 70 does not fit, so the question stops at its 18.
TEST(BoxFitting, TwoCardSidesTooTallGiveUpWhatTheirSmallerFontsSpare)
{
    // Both fit as they are: the question keeps its need and half the rest.
    EXPECT_EQ(BoxGeometry::QuestionRoom(100, 20, 50, 15, 40), 35);
    // 83 needed in 70: the 14 to spare (11 + 3) go, each side its share.
    EXPECT_EQ(BoxGeometry::QuestionRoom(70, 29, 54, 18, 32), 29 - 13 * 11 / 33);
    // Even the smallest fonts can't fit: shared in proportion, the question
    // no lower than its smallest.
    EXPECT_EQ(BoxGeometry::QuestionRoom(60, 29, 85, 18, 52), 18);
}

TEST(BoxFitting, MemoIsCentredBelowTheHeaderOrScrolls)
{
    // A container height and a memo height, with the top, height and scrollbar choice expected for
    // them.
    struct Case {
        int container, memo, top, height;
        bool scroll;
    };
    // Header 30 plus foot 5 leaves 200 - 35 = 165. A memo of 166 is cut to 165 with a scrollbar. A
    // container of 20 gives -15, clamped to a height of 0, while the top stays at 30.
    const Case cases[] = {
        // available = 200 - 35 = 165
        {200, 100, 62, 100, false}, // (165 - 100) / 2 = 32.5 -> 32, + 30
        {200, 99, 63, 99, false},   // 33 + 30
        {200, 165, 30, 165, false}, // just fits
        {200, 166, 30, 165, true},  // taller than the box
        {20, 1, 30, 0, true},       // a box lower than its header leaves no room
    };
    for (const auto& c : cases) {
        const auto fit = BoxGeometry::FitMemo(c.container, c.memo);
        EXPECT_EQ(fit.Top, c.top) << c.memo;
        EXPECT_EQ(fit.Height, c.height) << c.memo;
        EXPECT_EQ(fit.ScrollBar, c.scroll) << c.memo;
    }
    // A short parent's box: a header of 24 and a foot of 2, 174 for the memo.
    const auto tight = BoxGeometry::FitMemo(200, 174, true);
    EXPECT_EQ(tight.Top, 24);
    EXPECT_EQ(tight.Height, 174);
    EXPECT_FALSE(tight.ScrollBar);
}

TEST(BoxFitting, PlainBoxesByStyle)
{
    // Width less left and right margins, 600 - 180 - 25 = 395; height less top and bottom margins,
    // 400 - 45 - 19 = 336.
    const Box c = BoxGeometry::PlainContainer(600, 400, 180, 25, 45, 19);
    EXPECT_EQ(c, (Box{180, 45, 395, 336}));
    // Each style insets the width by 10 on both sides (395 - 20 = 375). Style 3 takes 20 from the
    // top and 20 from the bottom, style 4 takes 10 and 12, and style 5 takes 10 and 32.
    EXPECT_EQ(BoxGeometry::PlainControl(3, 395, 336), (Box{10, 20, 375, 296}));
    EXPECT_EQ(BoxGeometry::PlainControl(4, 395, 336), (Box{10, 10, 375, 314}));
    EXPECT_EQ(BoxGeometry::PlainControl(5, 395, 336), (Box{10, 10, 375, 294}));
    EXPECT_EQ(BoxGeometry::PlainContainer(300, 200, 0, 0, 0, 68), (Box{0, 0, 300, 132}));
}

TEST(BoxFitting, DownloadCaptionShortensThenDisappears)
{
    // Blanks 3 pixels, everything else 8: the full caption is 11 x 3 + 12 x 8 = 129,
    // "Down.." 48, "     ..     " 10 x 3 + 2 x 8 = 46.
    const auto width = [](const QString& t) {
        int w = 0;
        for (QChar ch : t)
            w += ch == QLatin1Char(' ') ? 3 : 8;
        return w;
    };
    const QString full = QStringLiteral("     Download more     ");
    struct Case {
        int box;
        QString expected;
    };
    // Each step is checked at its exact width and one pixel below: 129 keeps the full caption, 48
    // is the narrowest box for Down.., 46 the narrowest for the blanks and dots, and 45 leaves an
    // empty caption.
    const Case cases[] = {
        {129, full},
        {128, QStringLiteral("Down..")},
        {48, QStringLiteral("Down..")},
        {47, QStringLiteral("     ..     ")},
        {46, QStringLiteral("     ..     ")},
        {45, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxGeometry::DownloadCaption(c.box, width), c.expected) << c.box;
}

TEST(BoxFitting, SpeakerByLanguage)
{
    // A voice lookup that refuses only language 5, to show that a language inside the range can
    // still be turned down by the callback.
    const auto voice = [](int language) { return language != 5; };
    struct Case {
        int language;
        bool speakable;
    };
    // Languages below 0 and from 68 up are refused before the voice is asked; 0 and 67 pass, and 5
    // is refused by the voice.
    const Case cases[] = {{-1, false}, {0, true}, {5, false}, {67, true}, {68, false}, {65535, false}};
    for (const auto& c : cases)
        EXPECT_EQ(BoxGeometry::Speakable(c.language, voice), c.speakable) << c.language;
    // With no voice lookup at all, no language is speakable.
    EXPECT_FALSE(BoxGeometry::Speakable(0, nullptr));
    EXPECT_EQ(BoxGeometry::SpeakerFile(true), QStringLiteral("images/Border/Repro_enabled.bmp"));
    EXPECT_EQ(BoxGeometry::SpeakerFile(false), QStringLiteral("images/Border/Repro_disabled.bmp"));
}

// A work form of 820 x 451 holding the two test memos and a tree.
struct BoxHost : ::testing::Test {
    // A temporary working directory; the picture tests write files into it, and the layout then
    // loads them.
    mqtest::TempWorkDir dir;
    QWidget host;
    QTextEdit* question = new QTextEdit(&host);
    QTextEdit* answer = new QTextEdit(&host);
    QWidget* side = new QWidget(&host);
    QTreeWidget* tree = new QTreeWidget(side);
    QLabel* download = new QLabel(side);
    TBoxVocabulary boxes{QStringLiteral("boxes")};

    BoxHost()
    {
        host.resize(820, 451);
        side->setGeometry(0, 0, 300, 200);
        // The host is set before any box is added, since the boxes' containers are made on it.
        boxes.SetHost(&host);
        boxes.hooks().DownloadLabel = download;
        boxes.hooks().WrittenAnswer = answer;
        // The second argument is the memo's side: 0 gets the caption Question and 1 gets Answer.
        boxes.AddMemoBox(question, 0);
        boxes.AddMemoBox(answer, 1);
        // Style 5 with zero margins, the same insets as PlainControl(5, ...): this is where the
        // tree's 10, 10, 280, 158 inside a 300 x 200 box comes from.
        boxes.AddPlainBox(tree, 0, 0, 0, 0, 5);
        // Only activated boxes are shown by ShowBoxes, so all three are activated before it.
        for (QWidget* c : {static_cast<QWidget*>(question), static_cast<QWidget*>(answer), static_cast<QWidget*>(tree)})
            boxes.Activate(c);
        boxes.ShowBoxes();
        host.show();
    }
};

TEST_F(BoxHost, MemoBoxesSplitTheHostAndCarryTheirHeader)
{
    boxes.LayOutMemoBoxes();
    // Asks for a memo 50 high; FitMemo then centres it in the container of 216.
    boxes.FitMemoHeight(answer, 50);
    const TBoxRecord* q = boxes.Find(question);
    const TBoxRecord* a = boxes.Find(answer);
    ASSERT_TRUE(q && a);
    EXPECT_EQ(q->Container->geometry(), QRect(0, 0, 820, 216));
    EXPECT_EQ(a->Container->geometry(), QRect(0, 236, 820, 216));
    // available 216 - 35 = 181; a memo 50 high: (181 - 50) / 2 = 65.5 -> 66, + 30
    EXPECT_EQ(answer->geometry(), QRect(46, 96, 820 - 46 - 15, 50));
    // 50 fits in the 181 available, so the scrollbar stays off.
    EXPECT_EQ(answer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(q->SideCaption->text(), QStringLiteral("Question"));
    EXPECT_EQ(a->SideCaption->text(), QStringLiteral("Answer"));
    EXPECT_EQ(a->KeyboardCode->text(), QStringLiteral("[--]"));
    EXPECT_EQ(a->LanguageName->text(), QStringLiteral(" ------ "));
    // The keyboard code ends 20 pixels short of the right edge, and its caption ends where the
    // code begins.
    EXPECT_EQ(a->KeyboardCode->geometry().right() + 1, 820 - 20);
    EXPECT_EQ(a->KeyboardCaption->geometry().right() + 1, a->KeyboardCode->x());
    EXPECT_EQ(a->LanguageCaption->pos(), QPoint(100, 4));
    // The speaker is placed at x 15, 4 pixels above the middle of the 216-pixel container.
    EXPECT_EQ(a->Speaker->pos(), QPoint(15, 216 / 2 - 4));

    // Taller than the box: it starts below the header and scrolls.
    boxes.FitMemoHeight(answer, 500);
    // 500 is more than the 181 available, so the memo takes all 181 starting right below the
    // 30-pixel header, and it scrolls.
    EXPECT_EQ(answer->geometry(), QRect(46, 30, 759, 181));
    EXPECT_EQ(answer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The asked height is kept for the next layout of a larger host.
    host.resize(820, 2000);
    // At 2000 high each container is 990 and 955 is available, so the remembered 500 fits again
    // and the scrollbar goes off.
    boxes.LayOutMemoBoxes();
    EXPECT_EQ(answer->height(), 500);
    EXPECT_EQ(answer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The typed answer of the written test never scrolls while its question is asked.
    boxes.hooks().Screen = [] { return TEditorScreen::WrittenDrill; };
    boxes.hooks().SubMode = [] { return TTestStep::Question; };
    host.resize(820, 451);
    boxes.LayOutMemoBoxes();
    EXPECT_EQ(answer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(answer->height(), 181);
}

// Without an asked height a memo is as high as its text, whatever box held it
// before: a host made too small for it and large again shows it as it was.
TEST_F(BoxHost, AMemoFollowsItsTextThroughAnyResize)
{
    question->setPlainText(QStringLiteral("one\ntwo\nthree"));
    boxes.LayOutMemoBoxes();
    const QRect fitted = question->geometry();
    // Taller than three text lines, so the fitted height includes more than the lines themselves.
    EXPECT_GT(fitted.height(), 3 * question->fontMetrics().lineSpacing());
    EXPECT_EQ(fitted.top(), BoxGeometry::FitMemo(216, fitted.height()).Top); // centred
    // Heights of 60 and 20 squeeze the container below the header; the only rule there is that the
    // memo's height never goes negative. 451 then restores the first layout.
    for (const int height : {60, 20, 451}) {
        host.resize(820, height);
        boxes.LayOutMemoBoxes();
        EXPECT_GE(question->height(), 0) << height;
    }
    // The earlier geometry comes back exactly, so the squeeze did not change the height taken from
    // the text.
    EXPECT_EQ(question->geometry(), fitted);
    // More text makes the memo grow at once, centred again.
    question->setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
    // No LayOutMemoBoxes call comes between the text change and these checks, so the box refits
    // when the text changes.
    EXPECT_GT(question->height(), fitted.height());
    EXPECT_LT(question->y(), fitted.y());
}

TEST_F(BoxHost, UnknownControlsAndInactiveBoxesAreLeftAlone)
{
    QTextEdit stranger;
    stranger.setGeometry(1, 2, 3, 4);
    // The stranger was never added, so FitMemoHeight leaves it as it is.
    boxes.FitMemoHeight(&stranger, 10);
    EXPECT_EQ(stranger.geometry(), QRect(1, 2, 3, 4));

    boxes.DeactivateAll();
    boxes.Activate(tree);
    boxes.ShowBoxes();
    // DeactivateAll followed by ShowBoxes hides the boxes that were not activated again.
    EXPECT_FALSE(boxes.Find(question)->Container->isVisibleTo(&host));
    EXPECT_TRUE(boxes.Find(tree)->Container->isVisibleTo(&host));
}

TEST_F(BoxHost, TreeBoxFitsTheDownloadCaption)
{
    boxes.LayOutPlainBoxes();
    const TBoxRecord* t = boxes.Find(tree);
    EXPECT_EQ(t->Container->geometry(), QRect(0, 0, 300, 200));
    // 300 - 20 = 280 wide and 200 - 10 - 32 = 158 high, the style 5 insets.
    EXPECT_EQ(tree->geometry(), QRect(10, 10, 280, 158));
    // The download label is moved into the tree's container.
    EXPECT_EQ(download->parentWidget(), t->Container);
    EXPECT_TRUE(download->isVisibleTo(&host));
    EXPECT_TRUE(download->text().contains(QStringLiteral("Download more")));
    // The caption sits 26 pixels above the container's bottom.
    EXPECT_EQ(download->geometry().top(), 200 - 26);
    // The frame is drawn although no picture exists here.
    EXPECT_FALSE(t->FrameImage->pixmap().isNull());

    // A 4-pixel-wide box is narrower than the 46 the shortest caption needs, so the caption is
    // empty and the label hidden.
    side->resize(4, 200);
    boxes.LayOutPlainBoxes();
    EXPECT_FALSE(download->isVisibleTo(&host));
}

TEST_F(BoxHost, UnreadablePictureGivesAPlainFrame)
{
    // A file under the tree frame's picture name whose content cannot be loaded as an image.
    dir.write(QStringLiteral("images/border/programdesign-10_tree.png"), QByteArray("\x89PNG broken", 12));
    boxes.LayOutPlainBoxes();
    const QImage frame = boxes.Find(tree)->FrameImage->pixmap().toImage();
    // The frame is drawn at the container's size, with a white inside and a coloured edge pixel.
    ASSERT_EQ(frame.size(), QSize(300, 200));
    EXPECT_EQ(frame.pixelColor(150, 100), QColor(Qt::white));
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(0x50, 0x4A, 0x4B));
}

TEST_F(BoxHost, SideLanguageSetsSpeakerAndMenus)
{
    QMenu questionMenu, answerMenu;
    boxes.hooks().QuestionMenu = &questionMenu;
    boxes.hooks().AnswerMenu = &answerMenu;
    // Languages of 10 and above have no id here, so language 68 on the answer side fails this
    // check as well as the range check in Speakable.
    boxes.hooks().HasLanguageId = [](int language) { return language < 10; };
    boxes.hooks().KeyboardCode = [](int language) {
        return language == 0 ? QStringLiteral("[EN]") : QStringLiteral("[--]");
    };
    bool exchanged = false;
    boxes.hooks().Screen = [] { return TEditorScreen::SelfGradedDrill; };
    boxes.hooks().SidesExchanged = [&] { return exchanged; };

    boxes.SetSideLanguage(0, QStringLiteral("English"), 0);
    boxes.SetSideLanguage(68, QStringLiteral("?"), 1);
    const TBoxRecord* q = boxes.Find(question);
    const TBoxRecord* a = boxes.Find(answer);
    EXPECT_TRUE(q->SpeakerEnabled);
    EXPECT_FALSE(a->SpeakerEnabled);
    EXPECT_EQ(q->LanguageName->text(), QStringLiteral("English"));
    EXPECT_EQ(q->KeyboardCode->text(), QStringLiteral("[EN]"));
    // Each memo carries its side's language in its tag property.
    EXPECT_EQ(question->property("tag").toInt(), 0);
    EXPECT_EQ(answer->property("tag").toInt(), 68);
    EXPECT_EQ(q->Speaker->property("speechMenu").value<QMenu*>(), &questionMenu);
    // The disabled answer speaker gets no speech menu, while the question speaker gets the
    // question menu.
    EXPECT_EQ(a->Speaker->property("speechMenu").value<QMenu*>(), nullptr);

    exchanged = true;
    // With the sides exchanged on the self-graded drill screen, the question side's speaker gets
    // the answer menu.
    boxes.SetSideLanguage(3, QStringLiteral("Portuguese"), 0);
    EXPECT_EQ(q->Speaker->property("speechMenu").value<QMenu*>(), &answerMenu);
}

TEST_F(BoxHost, HeaderClicksReachTheWorkForm)
{
    std::vector<std::pair<QLabel*, bool>> spoken;
    std::vector<int> languageMenus;
    boxes.hooks().HasLanguageId = [](int) { return true; };
    boxes.hooks().SpeakerClicked = [&](QLabel* l, bool enabled) { spoken.emplace_back(l, enabled); };
    boxes.hooks().LanguageClicked = [&](int side) { languageMenus.push_back(side); };
    boxes.SetSideLanguage(2, QStringLiteral("French"), 1);
    const TBoxRecord* a = boxes.Find(answer);
    // Only a release is sent, so these checks show that the header labels react to the button
    // release.
    const auto click = [](QWidget* w) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    };
    click(a->Speaker);
    click(a->LanguageName);
    click(boxes.Find(question)->Speaker);
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], (std::pair<QLabel*, bool>{a->Speaker, true}));
    // Only the answer side was given a language, so the question speaker reports that it is
    // disabled.
    EXPECT_FALSE(spoken[1].second); // the question side has no language yet
    // Clicking the language name reports the side it belongs to, 1 for the answer; clicks on
    // speakers add nothing to this list.
    EXPECT_EQ(languageMenus, std::vector<int>{1});
}

TEST_F(BoxHost, SpeakerPictureComesFromTheSkin)
{
    QImage speaker(24, 24, QImage::Format_RGB32);
    speaker.fill(Qt::white);
    speaker.setPixel(12, 12, qRgb(0, 0, 0));
    QDir().mkpath(dir.file(QStringLiteral("images/border")));
    ASSERT_TRUE(speaker.save(dir.file(QStringLiteral("images/border/Repro_disabled.bmp"))));
    // Language -1 is outside the speakable range, so the disabled picture is loaded.
    boxes.SetSideLanguage(-1, QStringLiteral("not defined"), 1);
    const QPixmap shown = boxes.Find(answer)->Speaker->pixmap();
    ASSERT_FALSE(shown.isNull());
    const QImage img = shown.toImage();
    EXPECT_EQ(img.pixelColor(12, 12), QColor(Qt::black));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0); // white is see-through
}

} // namespace
