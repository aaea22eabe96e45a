/*
 * Drives the work form's host forms in the running program and checks where their controls go: the
 * learning bar, the editing bar, the side panel with its splitter, the navigation bar with its
 * back arrow, and the picture hint. Each bar is taken out of its host and given its own size, so
 * every expected rectangle follows only from the width the test sets. Buttons are read through the
 * work form's screen objects (Drill, CardEdit, CardList, SyncReview), and the bar's Actualize call
 * picks which of them show. A control that should be hidden is checked with isHidden, and one that
 * should show is checked by its rectangle.
 */
#include "RunningProgram.h"
#include "ScreenStandIn.h"
#include "ShownWindows.h"
#include "app/editor/EditorSettings.h"
#include "app/editor/Screens.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni_New.h"
#include "app/editor/UPomocneKomponenty.h"
#include "app/editor/URightClick_Sipka.h"
#include "app/editor/USmoothButtonForm.h"
#include "app/editor/USmoothButton_editace.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UAForm.h"
#include "app/shell/UMain.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

class HostForms : public RunningProgram {
protected:
    // A hidden widget gives an empty QRect, so a control that ought to show but is hidden fails
    // the comparison instead of passing on geometry left over from an earlier mode.
    static QRect Geometry(QWidget* w) { return w->isHidden() ? QRect() : w->geometry(); }
};

TEST_F(HostForms, LearningBarLaysOutEachMode)
{
    TSmoothButtonForm* bar = SmoothButtonForm;
    const TDrillScreen& d = FEditor->Drill;
    // Without a parent the resize below sets the bar's own width, and all the rectangles of this
    // test are computed from that 460.
    bar->setParent(nullptr);
    bar->resize(460, 44);
    bar->show();
    // Mode 2 lays out three grade buttons across 460: each is 133 wide with 30 between them, so
    // 133 + 30 = 163 and 163 + 133 + 30 = 326. The second argument picks the button that turns
    // green (2 here), and the others stay grey.
    bar->Actualize(2, 2);
    EXPECT_EQ(Geometry(d.BZnalost1()), QRect(0, 0, 133, 44));
    EXPECT_EQ(Geometry(d.BZnalost2()), QRect(163, 0, 133, 44));
    EXPECT_EQ(Geometry(d.BZnalost3()), QRect(326, 0, 133, 44));
    EXPECT_TRUE(d.BtnZobrazOdpoved()->isHidden());
    EXPECT_EQ(d.BZnalost2()->Color(), 0x008000);
    EXPECT_EQ(d.BZnalost1()->Color(), 0x808080);
    // With 3 as the second argument the third grade button takes 0x0000FF instead of the green.
    bar->Actualize(2, 3);
    EXPECT_EQ(d.BZnalost3()->Color(), 0x0000FF);
    TScreenOwnerForSingleFormTests::Set(
        TEditorScreen::SelfGradedDrill); // the self-graded drill keeps its grade buttons grey
    // The same call as before, now on the self-graded drill screen, leaves the third button grey.
    bar->Actualize(2, 3);
    EXPECT_EQ(d.BZnalost3()->Color(), 0x808080);

    // Mode 1 has two buttons of 215 with a gap of 30: 215 + 30 + 215 = 460, and the grade buttons
    // go hidden.
    bar->Actualize(1, 1);
    EXPECT_EQ(Geometry(d.BtnZobrazOdpoved()), QRect(0, 0, 215, 44));
    EXPECT_EQ(Geometry(d.PrepniTypZkouseni()), QRect(245, 0, 215, 44));
    EXPECT_TRUE(d.BZnalost1()->isHidden());
    EXPECT_EQ(d.BtnZobrazOdpoved()->Color(), 0x008000);

    // Mode 3 shows the confirm button and the one that turns written testing off.
    bar->Actualize(3, 0);
    EXPECT_FALSE(d.BtnPotvrdOdpoved()->isHidden());
    EXPECT_FALSE(d.VypniPisemneZkouseni()->isHidden());
    // Resizing keeps the mode.
    bar->resize(230, 44);
    // At width 230 the turn-off button is 100 wide at 130, so it ends at the bar's right edge.
    EXPECT_EQ(Geometry(d.VypniPisemneZkouseni()), QRect(130, 0, 100, 44));
    bar->hide();
}

TEST_F(HostForms, EditingBarLaysOutEachMode)
{
    TFSmoothButton_editace* bar = FSmoothButton_editace;
    bar->setParent(nullptr);
    bar->resize(500, 44);
    bar->show();
    const TCardListScreen& l = FEditor->CardList;
    const TCardEditScreen& e = FEditor->CardEdit;
    // One row per mode: the buttons that must show, and the rectangle of each in the same order.
    struct Case {
        int mode;
        std::vector<QWidget*> shown;
        std::vector<QRect> at;
    };
    // At width 500, modes 1 and 2 give two buttons of 240 with 20 between them, mode 3 gives four
    // of 110 with gaps of 20 (4 × 110 + 3 × 20 = 500), and mode 4 gives one button the full width.
    const Case cases[] = {
        {1, {e.Vlozit(), e.Bstorno()}, {QRect(0, 0, 240, 44), QRect(260, 0, 240, 44)}},
        {2, {e.UlozeniSl(), e.BSmaz()}, {QRect(0, 0, 240, 44), QRect(260, 0, 240, 44)}},
        {3,
         {l.SeznamEdituj(), l.SeznamSmaz(), l.SeznamInfo(), l.SeznamImport()},
         {QRect(0, 0, 110, 44), QRect(130, 0, 110, 44), QRect(260, 0, 110, 44), QRect(390, 0, 110, 44)}},
        {4, {FEditor->SyncReview.PotvrdSynch()}, {QRect(0, 0, 500, 44)}},
    };
    // Every button the editing bar can show, so a button left visible by the previous mode fails
    // as well.
    const std::vector<QWidget*> all = {e.Vlozit(),       e.Bstorno(),      e.UlozeniSl(),
                                       e.BSmaz(),        l.SeznamImport(), l.SeznamSmaz(),
                                       l.SeznamEdituj(), l.SeznamInfo(),   FEditor->SyncReview.PotvrdSynch()};
    for (const Case& c : cases) {
        bar->Actualize(c.mode);
        for (QWidget* w : all) {
            // The button's index in `shown` picks its expected rectangle in `at`.
            const auto at = std::find(c.shown.begin(), c.shown.end(), w);
            if (at == c.shown.end())
                EXPECT_TRUE(w->isHidden()) << c.mode << " " << w->objectName().toStdString();
            else
                EXPECT_EQ(Geometry(w), c.at[std::size_t(at - c.shown.begin())]) << c.mode;
        }
    }
    bar->Actualize(1);
    // The bar is made the active window so the focus set on the cancel button next is a real focus
    // that AutomaticFocusColor can read.
    QApplication::setActiveWindow(bar);
    e.Bstorno()->setFocus();
    bar->AutomaticFocusColor();
    // The focused button goes green and the other one grey.
    EXPECT_EQ(e.Bstorno()->Color(), 0x008000);
    EXPECT_EQ(e.Vlozit()->Color(), 0x808080);
    bar->hide();
}

TEST_F(HostForms, SidePanelKeepsTheWorkFormsPanelWideEnough)
{
    TFPomocneKomponenty* side = FPomocneKomponenty;
    QWidget* panel = side->ZalozkaUceni_hlavniKomponenty;
    // The panel is taken out of the work form and sized to 600 × 400, the width the splitter sums
    // below add up to.
    panel->setParent(nullptr);
    panel->resize(600, 400);
    panel->show();
    QApplication::processEvents();
    // The tree's panel opens at the stored place, 190 by default.
    EXPECT_EQ(EditorSettings.SplitterPos, 190);
    EXPECT_EQ(side->Panel1->width(), 190);
    side->Splitter1->setSizes({500, 100});
    // Panel2 is held at 195 even when only 100 is asked for.
    EXPECT_EQ(side->Panel2->width(), 195);
    EXPECT_EQ(side->Panel1->width() + side->Panel2->width() + side->Splitter1->handleWidth(), 600);
    side->Splitter1->setSizes({20, 580});
    // Asking for 20 gives 150, Panel1's least width.
    EXPECT_EQ(side->Panel1->width(), 150);
    // The moved-splitter handler stores the place the user chose in the editor settings.
    side->Splitter1Moved(222);
    EXPECT_EQ(EditorSettings.SplitterPos, 222);
    // The user's place holds when the window, and so the panel, changes size.
    for (int width : {900, 500, 600}) {
        panel->resize(width, 400);
        QApplication::processEvents();
        // At 500 the room left after Panel2's 195 and the handle is under 222, so Panel1 shrinks
        // to it; at 900 and again at 600 Panel1 gets 222 back.
        EXPECT_EQ(side->Panel1->width(), std::min(222, width - 195 - side->Splitter1->handleWidth())) << width;
    }
    // The selected-cards list follows the work form's panel.
    QTreeWidget* list = FEditor->TestStart.ListView3();
    // Column 0 keeps 20, and columns 1 and 2 share the rest of Panel2 equally, after both frames
    // and 38 more are taken away.
    const int half = (side->Panel2->width() - 2 * list->frameWidth() - 38) / 2;
    EXPECT_EQ(list->columnWidth(0), 20);
    EXPECT_EQ(list->columnWidth(1), half);
    EXPECT_EQ(list->columnWidth(2), half);
    ASSERT_NE(FEditor->PaintEngine, nullptr);
    // The paint engine lays out the same Panel2 widget that the side panel holds.
    EXPECT_EQ(FEditor->PaintEngine->Controls().SidePanel2, side->Panel2.data());
    panel->hide();
}

TEST_F(HostForms, NavigationIconsAndTheBackArrow)
{
    TNavigacni_New* nav = Navigacni_New;
    ASSERT_TRUE(nav->Ready);
    // Zarovnani(0) and Zarovnani(1) give the icons different places; the points checked are those
    // of each arrangement.
    nav->Zarovnani(0);
    EXPECT_EQ(nav->SipkaZpet->pos(), QPoint(40, 8));
    EXPECT_EQ(nav->search->pos(), QPoint(178, 8));
    nav->Zarovnani(1);
    EXPECT_EQ(nav->Nastaveni_K->pos(), QPoint(116, 17));

    // From the card editor the back arrow returns to the card list.
    DatabaseOpen = 1;
    Session->SelectFolder({1});
    FEditor->NastavVzhled(TEditorScreen::CardList);
    // The card list is layout 4 and the new-card screen layout 5, so the back arrow is seen to
    // move between layouts.
    EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 4);
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 5);
    nav->SipkaZpetUp();
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    // From the card list it goes back to the open database's slides.
    nav->SipkaZpetUp();
    EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 2);
    // And from there the database is saved and closed (the settings ask nothing).
    EditorSettings.UzavreniDatab = 0;
    // A path and its folder give the save on close somewhere to write V001.VCB, and the added card
    // gives it something to write.
    DatabasePath = QStringLiteral("DATA/VCL/V001");
    QDir().mkpath(dir_->file(QStringLiteral("DATA/VCL")));
    TVocabulary card;
    card.Question = QStringLiteral("kept");
    DMan->AddWord(card);
    nav->SipkaZpetUp();
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::DatabaseList);
    // Closing the database empties the card table in memory, while the file on disk stays.
    EXPECT_TRUE(DMan->CardTable.empty());
    EXPECT_TRUE(dir_->exists(QStringLiteral("DATA/VCL/V001.VCB")));
}

TEST_F(HostForms, PictureHintAndBoxContainer)
{
    // ShowHint needs the picture in the working folder's images/border and shows no window without
    // it.
    FRightClick_Sipka->ShowHint(); // no picture in the working folder: no empty window
    EXPECT_FALSE(FRightClick_Sipka->isVisible());
    QFile picture(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border/napovedniSipka_en.bmp"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    dir_->write(QStringLiteral("images/border/napovedniSipka_en.bmp"), picture.readAll());
    FRightClick_Sipka->ShowHint();
    EXPECT_TRUE(FRightClick_Sipka->isVisible());
    // A click on the picture hides the hint again.
    QTest::mouseClick(FRightClick_Sipka->Image1, Qt::LeftButton);
    EXPECT_FALSE(FRightClick_Sipka->isVisible());
    // The container form's notice of a keyboard-layout change is tested under
    // Xvfb with the card editor (test_Languages): only there is a layout named.
}

} // namespace
