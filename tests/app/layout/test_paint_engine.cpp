// The layout engine driving real widgets on a small host form of our own.
#include "app/editor/CardListModel.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Drives TPaint over real Qt widgets. Registration registers five controls with tumisteni
// placements on an 800 x 600 host and checks what a layout pass does with them. Board builds a
// 1000 x 700 central widget, adopts TEditorScreens' controls into it, and walks through each
// layout mode, recording the callbacks the engine makes through TPaintControls. GradeCaptions
// checks the grade button glyphs. A pass needs BeginLayout, any AddItem calls, AddRemainingItems
// and ApplyLayout in that order; nothing moves before the remaining items are in.
tumisteni Box(int lm, int lp, int tm, int tp, int kind, int wp, int hp, int rm, int bm, int fixed = 0, int anchor = 0,
              int shift = 0)
{
    return tumisteni::Make(lm, lp, tm, tp, kind, wp, hp, rm, bm, fixed, anchor, shift);
}

// An 800 x 600 host with five registered controls; the placement arguments are checked through the
// geometry each pass gives.
struct Registration : ::testing::Test {
    mqtest::TempWorkDir dir;
    QWidget host;
    QLabel* label = new QLabel(&host);
    QPushButton* poll = new QPushButton(&host);
    QWidget* tab = new QWidget(&host);
    QPushButton* moved = new QPushButton(&host);
    QTextEdit* centred = new QTextEdit(&host);
    QWidget form;
    TEditorScreens screens{&form};
    TPaint paint{screens};

    Registration()
    {
        host.resize(800, 600);
        // Registration is cleared before the host is set and the controls are registered.
        paint.ResetRegistration();
        paint.SetHost(&host);
        // Left 2 % of 800 = 16 and width 40 % = 320. The height is 49 % of 600 - 25 - 50 = 525,
        // which is 257, less the shift of 4 = 253. The top is 25 + 4 = 29.
        paint.Register(label, 1, Box(0, 2, 25, 0, 1, 40, 49, 0, 50, 0, 0, 4), 1, 1);
        // Fixed at 32 high, with the top at 600 - 66 = 534. The width is 48 % of 800 - 3 - 10 =
        // 787, which is 377.76 and becomes 378.
        paint.Register(poll, 1, Box(3, 0, 0, 0, 1, 48, 4, 10, 0, 32, 66, 4), 0, 0);
        // Kind 100 fills the host less its margins: 800 - 3 - 1 = 796 by 600 - 2 - 43 = 555. It
        // also gets a mask that leaves out the top right corner.
        paint.Register(tab, 1, Box(3, 0, 2, 0, 100, 100, 100, 1, 43), 0, 1);
        // Registered invisible; kind 2 moves the control without resizing it.
        paint.Register(moved, 0, Box(10, 50, 20, 50, 2, 10, 10, 10, 20), 0, 1);
        // Kind 201 centres the content inside a box 800 - 26 = 774 by 600 - 121 = 479.
        paint.Register(centred, 1, Box(0, 0, 0, 0, 201, 100, 100, 26, 121), 0, 1);
        host.show();
    }
};

TEST_F(Registration, PassPlacesEveryRegisteredControl)
{
    moved->setGeometry(0, 0, 33, 44);
    centred->setGeometry(0, 0, 10, 50);
    int top = 0, height = 0;
    // Gives the centred control a content height of 100 before the pass; this returns true only
    // because the control is registered.
    ASSERT_TRUE(paint.CentrePlacement(centred, top, false, QRect(0, 0, 10, 100), height));
    EXPECT_EQ(paint.RegisteredCount(), 6);

    paint.BeginLayout();
    paint.ApplyLayout(); // nothing until the remaining items are in
    EXPECT_EQ(label->geometry().topLeft(), QPoint(0, 0));

    paint.AddItem(poll, 0, 1);
    paint.AddRemainingItems();
    EXPECT_EQ(paint.LayoutCount(), 6);
    paint.ApplyLayout();

    EXPECT_EQ(label->geometry(), QRect(16, 29, 320, 253));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(poll->geometry(), QRect(3, 534, 378, 32));
    // AddItem(poll, 0, 1) overrides the registered state for this pass: hidden but enabled.
    EXPECT_FALSE(poll->isVisibleTo(&host)); // the screen's own item wins over the registered one
    EXPECT_TRUE(poll->isEnabled());
    EXPECT_EQ(tab->geometry(), QRect(3, 2, 796, 555));
    EXPECT_FALSE(tab->mask().contains(QPoint(795, 0)));
    EXPECT_TRUE(tab->mask().contains(QPoint(0, 0)));
    // Position only: span 780 x 560, 50 % -> 390 + 10 and 280 + 20; the size stays.
    EXPECT_EQ(moved->geometry(), QRect(400, 300, 33, 44));
    EXPECT_FALSE(moved->isVisibleTo(&host));
    // Centred: box 774 x 479 above the content of 100, so 100 high, (479 - 100) / 2 = 189 down.
    EXPECT_EQ(centred->geometry(), QRect(0, 189, 774, 100));
    // Asked with true and an empty rect, the query reports the whole box: a top of 0 and the 479
    // computed above.
    ASSERT_TRUE(paint.CentrePlacement(centred, top, true, QRect(), height));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(height, 479);

    // A larger host: the same pass follows its size.
    host.resize(1000, 700);
    // No AddItem for poll this time, so its registered state applies and it comes out disabled.
    paint.BeginLayout();
    paint.AddRemainingItems();
    paint.ApplyLayout();
    EXPECT_EQ(label->geometry(), QRect(20, 29, 400, 302)); // 49 % of 625 = 306.25 -> 306, less 4
    EXPECT_EQ(poll->geometry(), QRect(3, 634, 474, 32));   // 48 % of 987 = 473.76
    EXPECT_FALSE(poll->isEnabled());
}

TEST_F(Registration, StrangersAreIgnored)
{
    QPushButton stranger;
    stranger.setEnabled(true);
    // An unregistered control is left untouched, and CentrePlacement refuses it without writing
    // its outputs.
    paint.SetItemState(&stranger, 0, 0, 0);
    EXPECT_TRUE(stranger.isEnabled());
    int top = -1, height = -1;
    EXPECT_FALSE(paint.CentrePlacement(&stranger, top, false, QRect(0, 0, 5, 5), height));
    EXPECT_EQ(top, -1);
    EXPECT_EQ(height, -1);

    paint.SetItemState(poll, 0, 0, 1);
    EXPECT_FALSE(poll->isVisibleTo(&host));
    EXPECT_TRUE(poll->isEnabled());
    // The new visibility is stored in the registration as well as applied to the widget.
    EXPECT_EQ(paint.Registered(poll)->Visible, 0);
}

TEST_F(Registration, FormItemAndBoardCaption)
{
    QWidget tree;
    QLabel caption;
    tumisteni p = Box(0, 0, 0, 0, 1, 100, 100, 0, 0);
    p.Caption = QStringLiteral("Folders");
    paint.RegisterForm(&tree, &host, &caption, p);
    EXPECT_EQ(paint.FormItem().Created, 1);
    EXPECT_EQ(caption.text(), QStringLiteral("Folders"));
    EXPECT_EQ(caption.parentWidget(), paint.FormItem().HeaderForm);
    EXPECT_FALSE(paint.FormItem().HeaderForm->isVisible());
    paint.SetBoardCaption(QStringLiteral("Verbs"));
    // Board captions are shown with six leading blanks.
    EXPECT_EQ(caption.text(), QStringLiteral("      Verbs"));
    // The caption lives on the stack but was reparented to the header form, and a Qt parent
    // deletes its children; detaching it here prevents a second delete.
    caption.setParent(nullptr);
}

// A control of the work form's screens, moved where the board wants it.
template <class T> T* Adopt(T* control, QWidget* parent)
{
    // Reparents a control taken from TEditorScreens.
    control->setParent(parent);
    // setParent hides a widget in Qt, so it is shown again; without this the visibility checks
    // would fail whatever the layout did.
    control->setVisible(true);
    return control;
}

// The forms around the engine, as small stand-ins: a central host of 1000 x 700
// with the work form, the side panel and the controls the modes move.
struct Board : ::testing::Test {
    mqtest::TempWorkDir dir;
    QWidget central;
    QWidget* work = new QWidget(&central);
    TEditorScreens screens{work};
    QTreeWidget* databases = Adopt(screens.DatabaseList.LDatabaze(), work);
    TSmoothButton* open = Adopt(screens.DatabaseList.ButOpen(), &central);
    TSmoothButton* create = Adopt(screens.DatabaseList.ButNew(), &central);
    TSmoothButton* rename = Adopt(screens.DatabaseList.ButReNam(), &central);
    TSmoothButton* remove = Adopt(screens.DatabaseList.ButDel(), &central);
    QLabel* title = Adopt(screens.DatabaseList.LZ_VsechnyDatabaze(), &central);
    QLabel* daily = new QLabel(&central);
    QLabel* study = new QLabel(&central);
    QLabel* manage = new QLabel(&central);
    QLabel* startDT = Adopt(screens.TestStart.StartDT(), &central);
    QLabel* startUceni = Adopt(screens.TestStart.StartUceni(), &central);
    QLabel* startUprava = Adopt(screens.TestStart.StartUprava(), &central);
    QLabel* startInternet = Adopt(screens.TestStart.StartInternet(), &central);
    QWidget* studyPanel = new QWidget(&central);
    QTreeWidget* studyTree = new QTreeWidget(studyPanel);
    QWidget* sidePanel = new QWidget(&central);
    QSplitter* splitter = new QSplitter(sidePanel);
    QWidget* sidePanel1 = new QWidget;
    QWidget* sidePanel2 = new QWidget;
    QTreeWidget* tree = new QTreeWidget(&central);
    QTableView* cards = Adopt(screens.CardList.ListView1(), work);
    QTextEdit* mzkc = Adopt(screens.Drill.MZKC(), work);
    QTextEdit* mzka = Adopt(screens.Drill.MZKA(), work);
    QWidget* learningBar = new QWidget(&central);
    QWidget* editBar = new QWidget(&central);
    QWidget* cardEdit = new QWidget(&central);
    QTextEdit* mcesky = Adopt(screens.CardEdit.MCesky(), cardEdit);
    QTextEdit* manglicky = Adopt(screens.CardEdit.MAnglicky(), cardEdit);
    QLabel* nav[4] = {new QLabel(&central), new QLabel(&central), new QLabel(&central), new QLabel(&central)};
    TBoxVocabulary boxes;
    TPaint paint{screens};
    // Calls recorded from the NastavVzhled, LearningBarActualize and EditBarActualize callbacks,
    // in the order they arrive.
    std::vector<std::pair<int, int>> switches;
    std::vector<std::pair<int, int>> learningModes;
    std::vector<int> editModes;
    // Returned by DueCount; it appears in the daily training caption and selects the start
    // buttons' picture.
    int due = 3;

    Board()
    {
        // The engine is given this fixture's boxes through the global BoxVocabulary. The
        // destructor clears it so that nothing reaches the boxes after they are destroyed.
        BoxVocabulary = &boxes;
        central.resize(1000, 700);
        // Start buttons are 66 square and the wider two are 116 across; the compact test scales
        // from these sizes.
        startDT->resize(66, 66);
        startUceni->resize(66, 66);
        startUprava->resize(116, 66);
        startInternet->resize(116, 66);
        splitter->addWidget(sidePanel1);
        splitter->addWidget(sidePanel2);
        // A margin-free layout, so the splitter fills the side panel exactly.
        sidePanel->setLayout(new QVBoxLayout);
        sidePanel->layout()->setContentsMargins(0, 0, 0, 0);
        sidePanel->layout()->addWidget(splitter);
        for (int i = 0; i < 4; ++i) {
            nav[i]->setGeometry(40 + 46 * i, 8, 40, 40);
        }
        TPaintControls& p = paint.Controls();
        p.Central = &central;
        p.WorkForm = work;
        p.LZ_DenniProcviceni = daily;
        p.LZ_Uceni = study;
        p.LZ_SpravaDatabaze = manage;
        p.StudyPanel = studyPanel;
        p.TreeView1 = studyTree;
        p.SidePanel = sidePanel;
        p.Splitter1 = splitter;
        p.SidePanel1 = sidePanel1;
        p.SidePanel2 = sidePanel2;
        p.Tree_View1 = tree;
        p.LearningBar = learningBar;
        p.EditBar = editBar;
        p.CardEditForm = cardEdit;
        for (int i = 0; i < 4; ++i)
            p.NavIcons[i] = nav[i];
        p.DueCount = [this] { return due; };
        p.NastavVzhled = [this](TEditorScreen s, TTestStep m) { switches.emplace_back(int(s), int(m)); };
        p.LearningBarActualize = [this](int m, int f) { learningModes.emplace_back(m, f); };
        p.EditBarActualize = [this](int m) { editModes.push_back(m); };
        paint.SetHost(work);
        // Slides need the host and the controls set first.
        paint.SetupSlides();
        central.show();
    }
    ~Board() override { BoxVocabulary = nullptr; }

    QWidget* slide(int set, int i) const { return paint.SlideSet(set).Slides[i].Form; }
};

TEST_F(Board, StartBoardFillsTheDatabaseSlide)
{
    paint.LayoutStartBoard();
    EXPECT_EQ(paint.LayoutMode, 1);
    QWidget* s = slide(0, 0);
    EXPECT_TRUE(s->isVisible());
    // Margins of 50 on each side, 62 at the top and 700 - 62 - 596 = 42 at the bottom.
    EXPECT_EQ(s->geometry(), QRect(50, 62, 900, 596));
    EXPECT_EQ(work->parentWidget(), s);
    EXPECT_EQ(work->geometry(), QRect(20, 45, 855, 531));
    // (596 - 30 - 45 - 20) / 4 = 125.25 -> 125
    EXPECT_EQ(open->geometry(), QRect(25, 45, 150, 125));
    // The buttons are 125 high plus a 10-pixel gap, so the fourth one starts at 45 + 3 x 135 =
    // 450.
    EXPECT_EQ(remove->geometry(), QRect(25, 45 + 3 * 135, 150, 125));
    EXPECT_EQ(title->text(), QStringLiteral("My flashcards databases"));
    EXPECT_EQ(title->pos(), QPoint(26, 11));
    // The database list in its white box: 180, 25, 45, 19 from the work form's edges.
    const TBoxRecord* box = boxes.Find(databases);
    ASSERT_TRUE(box);
    // PlainContainer(855, 531, 180, 25, 45, 19): 855 - 205 = 650 and 531 - 64 = 467. The list
    // inside uses style 3's insets, 650 - 20 = 630 by 467 - 40 = 427.
    EXPECT_EQ(box->Container->geometry(), QRect(180, 45, 650, 467));
    EXPECT_EQ(databases->geometry(), QRect(10, 20, 630, 427));
    EXPECT_TRUE(box->Container->isVisible());
    // Without pictures every frame and icon is still drawn.
    EXPECT_FALSE(paint.SlideSet(0).Images[0]->pixmap().isNull());
    EXPECT_FALSE(nav[0]->pixmap().isNull());
}

TEST_F(Board, OpenDatabaseExpandsOneSlide)
{
    paint.LayoutOpenDatabase(2);
    EXPECT_EQ(paint.LayoutMode, 2);
    EXPECT_FALSE(slide(0, 0)->isVisible());
    // The two collapsed slides are 66 high with 20 between slides, so the open one gets 596 - 2 x
    // 66 - 2 x 20 = 424, starting at 62 + 86 = 148.
    EXPECT_EQ(slide(1, 0)->geometry(), QRect(50, 62, 900, 66));
    EXPECT_EQ(slide(1, 1)->geometry(), QRect(50, 148, 900, 424));
    EXPECT_EQ(slide(1, 2)->geometry(), QRect(50, 592, 900, 66));
    // The 3 comes from DueCount.
    EXPECT_EQ(daily->text(), QStringLiteral("Daily training  (3)"));
    EXPECT_EQ(daily->parentWidget(), slide(1, 0));
    EXPECT_EQ(study->pos(), QPoint(26, 11));
    EXPECT_EQ(manage->pos(), QPoint(26, 15));
    EXPECT_EQ(studyPanel->geometry(), QRect(25, 50, 750, 349));
    EXPECT_TRUE(studyPanel->isVisible());
    EXPECT_EQ(startUceni->geometry(), QRect(804, 333, 66, 66));
    EXPECT_EQ(startDT->geometry(), QRect(804, 0, 66, 66));
    EXPECT_EQ(startUprava->geometry(), QRect(707, 0, 116, 66));
    EXPECT_EQ(startInternet->geometry(), QRect(557, 0, 116, 66));
    EXPECT_TRUE(startUprava->isVisible());
    EXPECT_FALSE(sidePanel->isVisible());
    EXPECT_EQ(work->parentWidget(), sidePanel2);
    // The engine asked for one screen switch, recorded as the enum values 6 and 0.
    EXPECT_EQ(switches, (std::vector<std::pair<int, int>>{{6, 0}}));

    paint.ExpandSlide(3);
    // Expanding the third slide moves it to 148 + 66 + 20 = 234 with the same 424.
    EXPECT_EQ(slide(1, 2)->geometry(), QRect(50, 234, 900, 424));
    EXPECT_EQ(sidePanel->geometry(), QRect(25, 50, 850, 349));
    EXPECT_TRUE(sidePanel->isVisible());
    EXPECT_FALSE(startUprava->isVisible());
    EXPECT_FALSE(studyPanel->isVisible());
    EXPECT_EQ(startUceni->geometry(), QRect(804, 0, 66, 66));
    // Expanding a slide does not switch the screen again.
    EXPECT_EQ(switches.size(), 1u);

    // A resize re-applies the slide last expanded.
    central.resize(1000, 800);
    paint.Relayout();
    // 100 more pixels of height all go to the expanded slide, and the background follows the
    // central widget's size.
    EXPECT_EQ(slide(1, 2)->geometry(), QRect(50, 234, 900, 524));
    EXPECT_EQ(central.findChild<QLabel*>(QStringLiteral("backGround"))->pixmap().size(), QSize(1000, 800));
}

TEST_F(Board, StartButtonsShowTheDueState)
{
    // A green picture with a see-through corner, and a grey one for "disabled".
    QDir().mkpath(dir.file(QStringLiteral("images/border")));
    QImage green(66, 66, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0));
    // One transparent pixel in the green picture's bottom left corner.
    green.setPixel(0, 65, qRgba(0, 0, 0, 0));
    ASSERT_TRUE(green.save(dir.file(QStringLiteral("images/border/programdesign_green_release.png"))));
    QImage grey(66, 66, QImage::Format_ARGB32);
    grey.fill(QColor(128, 128, 128));
    ASSERT_TRUE(grey.save(dir.file(QStringLiteral("images/border/programdesign_green_disabled.png"))));

    paint.LayoutOpenDatabase(2);
    EXPECT_EQ(startUceni->pixmap().toImage().pixelColor(60, 60), QColor(0, 200, 0));
    EXPECT_EQ(startDT->pixmap().toImage().pixelColor(60, 60), QColor(0, 200, 0));
    // The corner shows the slide's frame beneath the button.
    const QImage frame = paint.SlideSet(1).Images[1]->pixmap().toImage();
    // startUceni sits at (804, 333) on the slide, so its pixel (0, 65) lies over the frame's pixel
    // (804, 333 + 65 = 398).
    EXPECT_EQ(startUceni->pixmap().toImage().pixelColor(0, 65), frame.pixelColor(804, 398));

    due = 0;
    // With nothing due, repainting chooses the disabled picture.
    paint.PaintStartButtons();
    EXPECT_EQ(startDT->pixmap().toImage().pixelColor(60, 60), QColor(128, 128, 128));
}

// The start buttons' captions stay whole in their buttons whatever font stands
// in for the one they name.
TEST_F(Board, StartButtonCaptionsFitTheirButtons)
{
    // Copies the real start button pictures from the assets next to the fixtures, so the captions
    // are drawn over real pictures.
    const QString skin = QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border"));
    QDir().mkpath(dir.file(QStringLiteral("images/border")));
    for (const QString& name : QDir(skin).entryList({QStringLiteral("programdesign*")}, QDir::Files))
        QFile::copy(skin + QLatin1Char('/') + name, dir.file(QStringLiteral("images/border/") + name));
    paint.LayoutOpenDatabase(2);
    QLabel* const buttons[] = {startDT, startUceni, startInternet, startUprava};
    // Buttons 1 to 4 are startDT, startUceni, startInternet and startUprava, in the order of the
    // array above.
    for (int button = 1; button <= 4; ++button) {
        for (int state : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "button " << button << " state " << state);
            paint.PaintStartButton(button, state);
            const QImage img = buttons[button - 1]->pixmap().toImage();
            int left = img.width(), right = -1, bottom = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    // A pixel with every channel below 90 counts as caption ink.
                    if (std::max({c.red(), c.green(), c.blue()}) < 90) { // the caption's ink
                        left = std::min(left, x);
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
                }
            ASSERT_GE(right, 0) << "no caption";
            // The ink must stay clear of the right and bottom edges; if it reached them, the
            // caption would be cut off.
            EXPECT_LT(right, img.width() - 1);
            EXPECT_LT(bottom, img.height() - 1);
        }
    }
}

TEST_F(Board, LearningPutsTheMemosInTheWorkForm)
{
    paint.LayoutLearning(true, false);
    EXPECT_EQ(paint.LayoutMode, 3);
    QWidget* s = slide(2, 0);
    EXPECT_EQ(s->geometry(), QRect(50, 62, 900, 596));
    // The work form gets the 820 x 451 that BoxHost uses, so the memo containers split it into
    // 216, 20 and 216.
    EXPECT_EQ(work->geometry(), QRect(40, 45, 820, 451));
    EXPECT_EQ(learningBar->geometry(), QRect(40, 532, 820, 44));
    EXPECT_EQ(boxes.Find(mzkc)->Container->geometry(), QRect(0, 0, 820, 216));
    EXPECT_EQ(boxes.Find(mzka)->Container->geometry(), QRect(0, 236, 820, 216));
    EXPECT_TRUE(boxes.Find(mzka)->Container->isVisible());
    // The first learning mode reports the pair 2 and 0, and the second reports 1 and 1.
    EXPECT_EQ(learningModes.back(), (std::pair<int, int>{2, 0}));

    paint.LayoutLearning(false, false);
    // With false as the first argument, the answer memo's box is hidden.
    EXPECT_FALSE(boxes.Find(mzka)->Container->isVisible());
    EXPECT_EQ(learningModes.back(), (std::pair<int, int>{1, 1}));

    paint.SetMetrics(true); // maximised: the large margins at once
    // SetMetrics moves the slide at once: margins of 80 on the sides, 82 at the top and 700 - 82 -
    // 546 = 72 at the bottom.
    EXPECT_EQ(s->geometry(), QRect(80, 82, 840, 546));
    paint.SetMetrics(false);
    EXPECT_EQ(s->geometry(), QRect(50, 62, 900, 596));

    paint.SetParked(true);
    // Parking moves the slide far off screen, and unparking puts it back at 50.
    EXPECT_EQ(s->x(), -15000);
    paint.SetParked(false);
    EXPECT_EQ(s->x(), 50);
}

TEST_F(Board, CardListAndCardEditing)
{
    paint.LayoutCardList(false);
    EXPECT_EQ(paint.LayoutMode, 4);
    EXPECT_FALSE(slide(1, 0)->isVisible());
    // With the first slide hidden, the third slide takes the full 596.
    EXPECT_EQ(slide(1, 2)->geometry(), QRect(50, 62, 900, 596));
    EXPECT_EQ(sidePanel->geometry(), QRect(25, 50, 850, 521));
    // The card list uses a 25-pixel splitter handle, and card editing narrows it to 1.
    EXPECT_EQ(splitter->handleWidth(), 25);
    EXPECT_EQ(manage->text(), QStringLiteral("Manage the database"));
    EXPECT_EQ(editModes.back(), 3);
    EXPECT_TRUE(boxes.Find(cards)->Container->isVisible());
    EXPECT_TRUE(boxes.Find(tree)->Container->isVisible());

    paint.LayoutCardList(true);
    EXPECT_EQ(editModes.back(), 4);

    paint.LayoutCardEdit(3, 0);
    EXPECT_EQ(paint.LayoutMode, 5);
    EXPECT_EQ(manage->text(), QStringLiteral("Edit flashcard"));
    EXPECT_FALSE(work->isVisible());
    EXPECT_EQ(cardEdit->parentWidget(), sidePanel2);
    // The edit form fills sidePanel2 less 1 pixel of width and 71 of height, and starts 1 pixel
    // down.
    EXPECT_EQ(cardEdit->geometry(), QRect(0, 1, sidePanel2->width() - 1, sidePanel2->height() - 71));
    EXPECT_EQ(splitter->handleWidth(), 1);
    EXPECT_FALSE(boxes.Find(tree)->Container->isVisible());
    EXPECT_TRUE(boxes.Find(mcesky)->Container->isVisible());
    EXPECT_EQ(editModes.back(), 2);
}

TEST_F(Board, HideAllSlides)
{
    paint.LayoutOpenDatabase(1);
    paint.HideAllSlides();
    // Hiding every slide also resets LayoutMode to 0.
    EXPECT_EQ(paint.LayoutMode, 0);
    for (int set = 0; set < 3; ++set)
        for (const auto& s : paint.SlideSet(set).Slides)
            EXPECT_FALSE(s.Form->isVisible());
}

TEST(GradeCaptions, GlyphsColouredByFocusAndScreen)
{
    QWidget window;
    TEditorScreens screens{&window};
    TSmoothButton* b[3] = {screens.Drill.BZnalost1(), screens.Drill.BZnalost2(), screens.Drill.BZnalost3()};
    for (TSmoothButton* button : b)
        button->setVisible(true);
    TPaint paint{screens};
    TEditorScreen screen = TEditorScreen::WrittenDrill;
    paint.Controls().Screen = [&] { return screen; };
    paint.Controls().MainWindowWidth = [] { return 800; };
    window.show();
    // Qt gives keyboard focus only within the active window, so the window is activated before
    // setFocus.
    QApplication::setActiveWindow(&window);
    b[2]->setFocus();
    paint.SetGradeIntervals(1, 3);
    paint.DrawButtonCaptions();
    EXPECT_EQ(paint.GradeGlyph(1).size(), QSize(200, 15));
    // The focused button's glyph takes its own colour, and unfocused ones are drawn in 0xAAAAAA.
    EXPECT_EQ(paint.GradeGlyph(1).pixelColor(0, 0), QColor(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(paint.GradeGlyph(3).pixelColor(0, 0), QColor(0xEE, 0x4C, 0x4C));
    EXPECT_FALSE(b[0]->Picture().Empty());

    b[0]->setFocus();
    paint.DrawButtonCaptions();
    EXPECT_EQ(paint.GradeGlyph(1).pixelColor(0, 0), QColor(0x4A, 0xB3, 0x4A));
    EXPECT_EQ(paint.GradeGlyph(3).pixelColor(0, 0), QColor(0xAA, 0xAA, 0xAA));

    screen = TEditorScreen::SelfGradedDrill;
    paint.DrawButtonCaptions();
    // On the self-graded drill screen even the focused first glyph is drawn in 0xAAAAAA.
    EXPECT_EQ(paint.GradeGlyph(1).pixelColor(0, 0), QColor(0xAA, 0xAA, 0xAA));
}

} // namespace

TEST_F(Board, ALowSmallWindowMakesItsCollapsedSlidesAndTheirStartButtonsLower)
{
    paint.SetMetrics(false, QSize(530, 400));
    // A 530 x 400 size switches the engine to its compact metrics.
    ASSERT_TRUE(paint.Compact());
    struct Case {
        int height, collapsed;
    };
    // 280: under slides of 66 the study slide would get 280 - 2 x (66 + 8) - 48 - 8 = 76.
    for (const Case c : {Case{280, 52}, Case{420, 66}, Case{280, 52}}) {
        SCOPED_TRACE(c.height);
        central.resize(506, c.height);
        paint.LayoutOpenDatabase(2);
        EXPECT_EQ(slide(1, 0)->height(), c.collapsed);
        EXPECT_EQ(slide(1, 2)->height(), c.collapsed);
        // For 280 and 52 this is 280 - 120 - 48 - 8 = 104. For 420 and 66 it is 420 - 148 - 56 =
        // 216.
        EXPECT_EQ(slide(1, 1)->height(), c.height - 2 * (c.collapsed + 8) - 48 - 8);
        EXPECT_EQ(startDT->size(), QSize(c.collapsed, c.collapsed));
        // The wider yellow buttons keep their proportions and come back whole.
        EXPECT_EQ(startUprava->size(), QSize(116 * c.collapsed / 66, c.collapsed));
        // startUceni stands on the expanded study slide and keeps its full 66 x 66.
        EXPECT_EQ(startUceni->size(), QSize(66, 66));
    }
}
