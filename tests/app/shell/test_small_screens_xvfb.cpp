// Every screen of the program at the smallest window it allows (530 x 400) and
// at the first start's size (790 x 540), on a real X server: the pictures go
// to MQ_SCREENS_DIR (docs/screens), and what a user reads on each screen is
// checked to stand whole inside the window, apart from its neighbours.
#include "ShownWindows.h"
#include "WindowInspector.h"
#include "app/dialogs/UNew.h"
#include "app/editor/CardListModel.h"
#include "app/editor/EditorSettings.h"
#include "app/editor/Screens.h"
#include "app/editor/UEditor.h"
#include "app/editor/UMenuZk.h"
#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/editor/UNavigacni.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FolderTreeModel.h"
#include "app/tree/FormStrom.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"
#include "widgets/ALabel.h"
#include "widgets/HelpBar.h"
#include "widgets/ShapeButton.h"
#include "widgets/SmoothButton.h"
#include "widgets/UCernaBublina.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const char* const kChildVariable = "MQ_SMALL_SCREENS_CHILD";

QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

void Settle(int ms = 250)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// The window's client area in global coordinates.
QRect ClientArea() { return QRect(FMain->mapToGlobal(QPoint(0, 0)), FMain->size()); }

QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// What a user must be able to read on a screen.
struct Readable {
    QString name;
    const QWidget* widget;
    int minHeight = 0;
};

// A control is readable when it is shown, whole inside the window (and inside
// every parent that clips it), as tall as it needs, and its caption fits.
void ExpectReadable(const Readable& r, const QString& where)
{
    SCOPED_TRACE((where + QStringLiteral(": ") + r.name).toStdString());
    ASSERT_NE(r.widget, nullptr);
    ASSERT_TRUE(r.widget->isVisible());
    const QRect g = Global(r.widget);
    EXPECT_TRUE(ClientArea().contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    for (const QWidget* p = r.widget->parentWidget(); p && p != FMain; p = p->parentWidget())
        EXPECT_TRUE(Global(p).contains(g))
            << "clipped by " << p->objectName().toStdString() << " " << Global(p).x() << "," << Global(p).y() << " "
            << Global(p).width() << "x" << Global(p).height() << " holding " << g.x() << "," << g.y() << " "
            << g.width() << "x" << g.height();
    EXPECT_GE(g.height(), r.minHeight);
    QString caption;
    QFont font = r.widget->font();
    if (auto* b = qobject_cast<const QAbstractButton*>(r.widget)) {
        caption = b->text();
    } else if (auto* s = dynamic_cast<const TSmoothButton*>(r.widget)) {
        caption = s->Caption();
        font = const_cast<TSmoothButton*>(s)->Appearance().Font().toQFont();
    } else if (auto* l = qobject_cast<const QLabel*>(r.widget); l && !l->wordWrap()) {
        caption = l->text();
    }
    if (!caption.isEmpty() && !caption.contains(QLatin1Char('<'))) {
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(caption.split(QLatin1Char('\n')).first()), g.width())
            << caption.toStdString();
    }
}

// Two things of a screen that must not cover each other.
void ExpectApart(const QWidget* a, const QWidget* b, const QString& where)
{
    if (!a->isVisible() || !b->isVisible())
        return;
    EXPECT_FALSE(Global(a).intersects(Global(b)))
        << where.toStdString() << ": " << a->objectName().toStdString() << " over " << b->objectName().toStdString()
        << " " << Global(a).y() << "+" << Global(a).height() << " / " << Global(b).y() << "+" << Global(b).height();
}

// A caption's ink, drawn in black (or the disabled grey): dark, without colour.
bool IsCaptionInk(const QColor& c)
{
    return std::max({c.red(), c.green(), c.blue()}) < 110 && std::abs(c.blue() - c.red()) < 16;
}

QRect CaptionInk(const QImage& image, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsCaptionInk(image.pixelColor(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The ink of a test type's picture: its dark blue pixels.
QRect IconInk(const QImage& image, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() - c.red() >= 25 && c.red() < 180)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// The round start buttons' captions stand whole inside their faces, centred
// across them, in a size still read; the test types' captions whole within
// their tiles, centred, clear of the pictures above them.
void ExpectStudySlideCaptions(const QString& where)
{
    const TTestStartScreen& s = FEditor->TestStart;
    QLabel* const buttons[] = {s.StartDT(), s.StartUceni(), s.StartInternet(), s.StartUprava()};
    for (int b = 1; b <= 4; ++b) {
        QLabel* button = buttons[b - 1];
        SCOPED_TRACE((where + QStringLiteral(": ") + button->objectName()).toStdString());
        if (!button->isVisible())
            continue;
        const QImage shown = button->pixmap().toImage();
        // The picture is drawn at the button's size: a low slide's button is smaller.
        const QRect face =
            PaintGeometry::OpaqueBounds(LoadSkinPicture(PaintGeometry::StartButtonFile(b, 1))
                                            .scaled(button->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        ASSERT_FALSE(face.isEmpty());
        const QRect ink = CaptionInk(shown, shown.rect());
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.height(), 7);
        EXPECT_LE(std::abs(ink.center().x() - face.center().x()), 2) << ink.left() << ".." << ink.right();
        const double radius = face.width() / 2.0 - 1;
        const QPointF centre = QRectF(face).center();
        int outside = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                if (IsCaptionInk(shown.pixelColor(x, y))
                    && std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) > radius)
                    ++outside;
        EXPECT_EQ(outside, 0);
    }
    for (int i = 0; i < 3; ++i) {
        QLabel* tile = FEditor->TestStart.IZk(i);
        SCOPED_TRACE((where + QStringLiteral(": ") + tile->objectName()).toStdString());
        const QImage shown = tile->pixmap().toImage();
        // Within the chosen tile's frame, the picture clear of its round corners.
        const QRect inner = shown.rect().adjusted(3, 3, -3, -3);
        const QRect caption = CaptionInk(shown, inner);
        const QRect icon = IconInk(shown, inner.adjusted(8, 0, -8, 0));
        ASSERT_FALSE(caption.isEmpty());
        ASSERT_FALSE(icon.isEmpty());
        EXPECT_LT(icon.bottom(), caption.top()) << "icon " << icon.top() << ".." << icon.bottom() << ", caption "
                                                << caption.top() << ".." << caption.bottom();
        EXPECT_GE(caption.left(), 2);
        EXPECT_LE(caption.right(), shown.width() - 3);
        EXPECT_LE(std::abs(caption.center().x() - shown.rect().center().x()), 2)
            << caption.left() << ".." << caption.right() << " in " << shown.width();
        EXPECT_GE(caption.height(), 6);
    }
}

// The tip of a pop-up's arrow: the middle of the row (column) of its shape
// farthest towards the edge the arrow points to.
enum class Points { Up, Down, Right };
QPoint ArrowTip(const QRegion& shape, Points to)
{
    const QRect all = shape.boundingRect();
    QRect tip;
    for (const QRect& r : shape) {
        if (to == Points::Up && r.top() == all.top())
            tip |= QRect(r.left(), r.top(), r.width(), 1);
        else if (to == Points::Down && r.bottom() == all.bottom())
            tip |= QRect(r.left(), r.bottom(), r.width(), 1);
        else if (to == Points::Right && r.right() == all.right())
            tip |= QRect(r.right(), r.top(), 1, r.height());
    }
    return tip.center();
}

// What stands over or under the others by design: the pictures the slides
// and the window are painted on.
const QStringList kUnderlays = {QStringLiteral("backGround"), QStringLiteral("frameImage")};

// Each picture taken is of a screen a user reads: every control of the main
// window on it is checked as every other window's are.
class Shooter {
public:
    explicit Shooter(QString out) : out_(std::move(out)) {}
    void Shoot(const QString& name)
    {
        Settle();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_TRUE(
            shot.copy(FMain->frameGeometry()).save(out_ + QLatin1Char('/') + prefix_ + name + QStringLiteral(".png")));
        inspect::Inspector(FMain, prefix_ + name, kUnderlays).Run();
    }
    void SetPrefix(const QString& prefix) { prefix_ = prefix; }
    QString Where(const QString& name) const { return prefix_ + name; }

private:
    QString out_;
    QString prefix_;
};

// The question and answer boxes of the card and drill screens, with their
// captions apart from each other.
const QWidget* BoxOf(QWidget* memo);

void ExpectBoxReadable(QWidget* memo, const QString& where)
{
    // At least one whole line of its text: a memo stands as tall as its text
    // within its box.
    auto* edit = qobject_cast<QTextEdit*>(memo);
    const int line = QFontMetrics(edit->document()->defaultFont()).height() + 2 * edit->frameWidth();
    ExpectReadable({QStringLiteral("memo"), memo, line}, where);
    for (const TBoxRecord& box : BoxVocabulary->Boxes()) {
        if (box.Control != memo)
            continue;
        const QWidget* captions[] = {box.LanguageCaption, box.LanguageName, box.SideCaption, box.KeyboardCaption,
                                     box.KeyboardCode};
        for (const QWidget* a : captions)
            for (const QWidget* b : captions)
                if (a && b && a < b)
                    ExpectApart(a, b, where);
    }
}

// A card's text shown whole, every line of it, without scrolling, in a font
// still easy to read.
// The method switch: its whole picture above the boxes, clear of them and
// of their captions.
void ExpectMethodSwitch(QWidget* question, const QString& where)
{
    QLabel* method = FEditor->Drill.PrepinaciTlacImag();
    ExpectReadable({QStringLiteral("method switch"), method, 24}, where);
    EXPECT_FALSE(method->pixmap().isNull()) << where.toStdString();
    EXPECT_EQ(QApplication::widgetAt(method->mapToGlobal(method->rect().center())), method) << where.toStdString();
    ExpectApart(method, BoxOf(question), where);
}

void ExpectWholeText(QTextEdit* memo, int lines, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    EXPECT_EQ(memo->toPlainText().count(QLatin1Char('\n')) + 1, lines);
    EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0) << memo->objectName().toStdString();
    EXPECT_GE(memo->viewport()->height(), lines * QFontMetrics(memo->document()->defaultFont()).lineSpacing());
    EXPECT_GE(QFontInfo(memo->document()->defaultFont()).pointSizeF(), 9.0);
}

const QWidget* BoxOf(QWidget* memo)
{
    for (const TBoxRecord& box : BoxVocabulary->Boxes())
        if (box.Control == memo)
            return box.Container;
    return memo;
}

// The card editor: both boxes, and the Daily-practice switch and the bar's
// buttons standing clear of them and of each other.
void ExpectCardEditorReadable(const QString& where)
{
    const TCardEditScreen& e = FEditor->CardEdit;
    ExpectBoxReadable(e.MCesky(), where);
    ExpectBoxReadable(e.MAnglicky(), where);
    QWidget* daily = FEditor->CardEdit.PouzitVDT();
    ExpectReadable({QStringLiteral("daily switch"), daily, 20}, where);
    const QWidget* boxes[] = {BoxOf(e.MCesky()), BoxOf(e.MAnglicky())};
    ExpectApart(boxes[0], boxes[1], where);
    for (QWidget* b : {static_cast<QWidget*>(e.Vlozit()), static_cast<QWidget*>(e.Bstorno()),
                       static_cast<QWidget*>(e.UlozeniSl()), static_cast<QWidget*>(e.BSmaz()), daily}) {
        if (!b->isVisible())
            continue;
        if (b != daily) {
            ExpectReadable({b->objectName(), b, 20}, where);
            ExpectApart(b, daily, where);
        }
        for (const QWidget* box : boxes)
            ExpectApart(b, box, where);
    }
}

TEST(XvfbSmallScreensChild, EveryScreenAtBothSizes)
{
    const QString out = qEnvironmentVariable(kChildVariable);
    if (out.isEmpty())
        GTEST_SKIP() << "runs inside the Xvfb small-screens test";
    mq::SetHotKeyDisplay(QString());
    mqtest::TempWorkDir dir;
    mqtest::CopyTree(AssetsDir() + QStringLiteral("/images"), dir.file(QStringLiteral("images")));
    mq::PreparedAnswers answers;
    CreateProgramObjects();
    CreateProgramForms();
    FMain->show();
    DismissWelcomeBoard();
    Settle();

    // A database of two languages with a few cards in its one folder.
    QTest::mouseClick(FEditor->DatabaseList.ButNew(), Qt::LeftButton);
    Settle();
    ASSERT_NE(FNew, nullptr);
    FNew->Edit1->setText(QStringLiteral("German"));
    FNew->ComboBox2->setCurrentIndex(FEditor->VyberVCombu(QStringLiteral("English"), FNew->ComboBox2));
    FNew->ComboBox1->setCurrentIndex(FEditor->VyberVCombu(QStringLiteral("German"), FNew->ComboBox1));
    QTest::mouseClick(FNew->OK, Qt::LeftButton);
    Settle();
    if (QWidget* rename = QApplication::focusWidget(); rename && Fstrom->Tree_View1->Renaming())
        QTest::keyClick(rename, Qt::Key_Escape);
    ASSERT_EQ(DatabaseOpen, 1);
    for (int i = 0; i < 12; ++i) {
        TVocabulary card;
        card.Question = QStringLiteral("der Hund %1").arg(i);
        // The first card asked has an answer of two lines.
        card.Answer = i == 0 ? QStringLiteral("the dog 0\nthe hound") : QStringLiteral("the dog %1").arg(i);
        card.BranchPath = Fstrom->Tree.PathOf(0);
        // Tested before and due on a day of its own: the editor's figures are
        // as long as they get.
        card.QuestionLanguage = 1;
        card.AnswerLanguage = 0;
        DMan->AddWord(card);
    }
    // Tested before and due on a day of their own: the editor's figures are
    // as long as they get.
    for (TVocabulary& card : DMan->CardTable) {
        card.TimesTested = 12;
        card.KnowledgeLevel = 21000;
        card.DueDay = mq::Today() + 30;
    }
    // A user who has studied before: the first-use blink, which has its own
    // test, leaves the study Start in one look between the pictures.
    Reklama->ByteC = 1;
    // The main window's status bar on, as the settings offer: the folder's
    // figures take the window's foot on every screen.
    EditorSettings.ZStatusB = 1;
    FEditor->VisualNastaveni();
    Shooter shots(out);
    const struct {
        QSize size;
        const char* prefix;
    } passes[] = {{QSize(790, 540), "790x540-"}, {FMain->minimumSize(), "530x400-"}};
    QImage backOnReview;
    for (const auto& pass : passes) {
        FMain->showNormal();
        FMain->resize(pass.size);
        Settle();
        shots.SetPrefix(QLatin1String(pass.prefix));
        ASSERT_EQ(FMain->size(), pass.size);

        // 1: the card list of the folder.
        FEditor->NastavVzhled(TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        Fstrom->RefreshCardList();
        shots.Shoot(QStringLiteral("1-card-list"));
        {
            const QString w = shots.Where(QStringLiteral("1-card-list"));
            auto* list = FEditor->CardList.ListView1();
            ExpectReadable({QStringLiteral("list"), list, 0}, w);
            EXPECT_GE(list->viewport()->height(), 3 * list->rowHeight(0)) << w.toStdString();
            // The figures' headers whole.
            for (int column : {4, 5, 6}) {
                const QString header = list->model()->headerData(column, Qt::Horizontal).toString();
                EXPECT_GE(list->columnWidth(column), list->horizontalHeader()->fontMetrics().horizontalAdvance(header))
                    << w.toStdString() << ": " << header.toStdString();
            }
            ExpectReadable({QStringLiteral("tree"), Fstrom->Tree_View1, 60}, w);
            const TCardListScreen& l = FEditor->CardList;
            for (QWidget* b : {static_cast<QWidget*>(l.SeznamEdituj()), static_cast<QWidget*>(l.SeznamSmaz()),
                               static_cast<QWidget*>(l.SeznamInfo()), static_cast<QWidget*>(l.SeznamImport())}) {
                ExpectReadable({b->objectName(), b, 20}, w);
                ExpectApart(b, list, w);
            }
        }

        // 7: the synchronised cards to review, with the button that confirms them.
        FEditor->NastavVzhled(TEditorScreen::SyncReview);
        Settle();
        shots.Shoot(QStringLiteral("7-sync-review"));
        {
            const QString w = shots.Where(QStringLiteral("7-sync-review"));
            EXPECT_EQ(FEditor->Screen, TEditorScreen::SyncReview) << w.toStdString();
            auto* list = FEditor->CardList.ListView1();
            ExpectReadable({QStringLiteral("list"), list, 0}, w);
            EXPECT_GE(list->viewport()->height(), 3 * list->rowHeight(0)) << w.toStdString();
            ExpectReadable({QStringLiteral("confirm"), FEditor->SyncReview.PotvrdSynch(), 20}, w);
            backOnReview = FEditor->PaintEngine->Controls().NavIcons[0]->pixmap().toImage();
            ExpectApart(FEditor->SyncReview.PotvrdSynch(), list, w);
        }
        FEditor->NastavVzhled(TEditorScreen::CardList);

        // 2: a new card.
        FEditor->NastavVzhled(TEditorScreen::NewCard);
        FEditor->CardEdit.MCesky()->setPlainText(QStringLiteral("die Katze"));
        FEditor->CardEdit.MAnglicky()->setPlainText(QStringLiteral("the cat"));
        shots.Shoot(QStringLiteral("2-new-card"));
        {
            const QString w = shots.Where(QStringLiteral("2-new-card"));
            ExpectCardEditorReadable(w);
        }
        FEditor->CardEdit.MCesky()->clear();
        FEditor->CardEdit.MAnglicky()->clear();

        // 3: a card opened for editing.
        FEditor->NastavVzhled(TEditorScreen::CardList);
        Fstrom->RefreshCardList();
        FEditor->CardList.ListView1()->setCurrentIndex(FEditor->CardList.ListView1()->model()->index(0, 0));
        FEditor->KliknutiNaEditujSlovicko();
        Settle();
        shots.Shoot(QStringLiteral("3-edit-card"));
        {
            const QString w = shots.Where(QStringLiteral("3-edit-card"));
            EXPECT_EQ(FEditor->Screen, TEditorScreen::EditCard) << w.toStdString();
            ExpectCardEditorReadable(w);
            // The back arrow works here, and is drawn so, after the sync review's dead one.
            EXPECT_NE(FEditor->PaintEngine->Controls().NavIcons[0]->pixmap().toImage(), backOnReview)
                << w.toStdString();
            // The edited card's figures: how well it is known, when it is
            // next drilled, how often it was tested, clear of the card and the bar.
            for (int i = 0; i < 3; ++i) {
                QLabel* panel = FEditor->Drill.StatusPanel(i);
                ASSERT_FALSE(panel->text().trimmed().isEmpty()) << w.toStdString() << ": figure " << i;
                ExpectReadable({panel->text(), panel, panel->fontMetrics().height()}, w);
                // Its words end short of the next figure's.
                EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()) + 8, panel->width()) << w.toStdString();
                if (i > 0)
                    ExpectApart(FEditor->Drill.StatusPanel(i - 1), panel, w);
                for (const QWidget* other :
                     {BoxOf(FEditor->CardEdit.MAnglicky()), static_cast<const QWidget*>(FEditor->CardEdit.UlozeniSl()),
                      static_cast<const QWidget*>(FEditor->CardEdit.PouzitVDT())})
                    ExpectApart(panel, other, w);
            }
            // At the first start's size an answer of two lines shows both.
            if (pass.size.height() >= 540) {
                QTextEdit* answer = FEditor->CardEdit.MAnglicky();
                answer->setPlainText(QStringLiteral("the dog\nthe hound"));
                Settle();
                const int line = QFontMetrics(answer->document()->defaultFont()).lineSpacing();
                EXPECT_GE(answer->viewport()->height(), 2 * line) << w.toStdString();
                ExpectCardEditorReadable(w);
            }
        }
        FEditor->NastavVzhled(TEditorScreen::CardList);

        // 6: the folders picked for a test; 4 and 5: the drills.
        FEditor->NastavVzhled(TEditorScreen::TestPick);
        if (!Fstrom->PickModel->PickedNodes().empty()) {
            Fstrom->PickMouseUp(0, Qt::NoModifier);
            Fstrom->Timer_ZkouseniTimer();
        }
        {
            // Nothing picked: the pointer on Start brings up the balloon that
            // asks for folders, whole on the window beside the study options.
            const QString w = shots.Where(QStringLiteral("6-pick-balloon"));
            QWidget* start = FEditor->TestStart.StartUceni();
            QCursor::setPos(start->mapToGlobal(QPoint(33, 33)));
            Settle(600);
            ASSERT_TRUE(BalloonStudy->isVisible()) << w.toStdString();
            shots.Shoot(QStringLiteral("6-pick-balloon"));
            const QRect window = FMain->frameGeometry();
            EXPECT_TRUE(window.contains(BalloonStudy->geometry()))
                << w.toStdString() << ": " << inspect::Describe(BalloonStudy->geometry()).toStdString();
            inspect::Inspector(BalloonStudy, w, kUnderlays).Run();
            // Its arrow at Start, at its right edge where the window leaves room.
            const int tip = ArrowTip(BalloonStudy->mask().translated(BalloonStudy->pos()), Points::Up).x();
            const QRect startAt = Global(start);
            EXPECT_TRUE(tip >= startAt.center().x() && tip <= startAt.right() + 3) << w.toStdString() << ": " << tip;
            // The Daily training's balloon, from its Start near the window's
            // right edge, stands on the window too.
            QWidget* daily = FEditor->TestStart.StartDT();
            QCursor::setPos(daily->mapToGlobal(daily->rect().center()));
            Settle(600);
            ASSERT_TRUE(BalloonDailyTraining->isVisible()) << w.toStdString();
            EXPECT_TRUE(window.contains(BalloonDailyTraining->geometry()))
                << w.toStdString() << ": " << inspect::Describe(BalloonDailyTraining->geometry()).toStdString();
            inspect::Inspector(BalloonDailyTraining, w, kUnderlays).Run();
            QCursor::setPos(FEditor->PaintEngine->Controls().LZ_Uceni->mapToGlobal(QPoint(2, 2)));
            Settle(600);
        }
        {
            // The user picks the folder in the pick tree.
            QTreeView* tree = Fstrom->TreeView1;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualRect(tree->model()->index(0, 0)).center());
        }
        {
            // While the test is built the busy notice stands beside Start, whole.
            const QString w = shots.Where(QStringLiteral("6-pick, building"));
            QLabel* busy = FEditor->TestStart.Label5();
            ASSERT_TRUE(busy->isVisible()) << w.toStdString();
            ExpectReadable({busy->text(), busy, busy->fontMetrics().height()}, w);
            EXPECT_LE(busy->fontMetrics().horizontalAdvance(busy->text()), busy->contentsRect().width())
                << w.toStdString();
            for (const QWidget* other :
                 {FEditor->PaintEngine->Controls().StudyPanel, static_cast<QWidget*>(FEditor->TestStart.StartUceni()),
                  static_cast<QWidget*>(FEditor->PaintEngine->Controls().LabelVybranychSlovicek)})
                ExpectApart(busy, other, w);
        }
        Fstrom->Timer_ZkouseniTimer();
        FEditor->IZk1Click();
        FEditor->TestStart.FrMenuZk()->C1->setCurrentIndex(0);
        shots.Shoot(QStringLiteral("6-pick"));
        {
            // The folders to pick from, the test types and Start, whole; the
            // management slide's caption clear of its buttons.
            const QString w = shots.Where(QStringLiteral("6-pick"));
            ExpectReadable({QStringLiteral("study"), FEditor->TestStart.StartUceni(), 40}, w);
            ExpectReadable(
                {QStringLiteral("pick tree"), Fstrom->TreeView1, 3 * QFontMetrics(Fstrom->TreeView1->font()).height()},
                w);
            for (QWidget* type : FEditor->TestStart.panelTypuZkouseni()->findChildren<QWidget*>())
                if (type->isVisible())
                    ExpectReadable({type->objectName(), type, 0}, w);
            const TPaintControls& parts = FEditor->PaintEngine->Controls();
            for (QWidget* b : {static_cast<QWidget*>(FEditor->TestStart.StartUprava()),
                               static_cast<QWidget*>(FEditor->TestStart.StartInternet())})
                ExpectApart(parts.LZ_SpravaDatabaze, b, w);
            // Nothing lies over a start button: the count, its caption and
            // the panel stand beside Start, and the widget the X server finds
            // under each button's middle is the button.
            QWidget* start = FEditor->TestStart.StartUceni();
            ExpectReadable({QStringLiteral("count"), parts.PocetVybranychSlovicek, 0}, w);
            ExpectReadable({QStringLiteral("selected"), parts.LabelVybranychSlovicek, 0}, w);
            for (const QWidget* other :
                 {parts.PocetVybranychSlovicek, static_cast<QWidget*>(parts.LabelVybranychSlovicek), parts.StudyPanel})
                ExpectApart(other, start, w);
            const TTestStartScreen& s = FEditor->TestStart;
            for (QLabel* b : {s.StartDT(), s.StartUceni(), s.StartInternet(), s.StartUprava()})
                EXPECT_EQ(QApplication::widgetAt(b->mapToGlobal(QPoint(33, 33))), b)
                    << w.toStdString() << ": " << b->objectName().toStdString();
            ExpectStudySlideCaptions(w);
        }
        {
            // The pointer on Start brings up the study options: shaped as
            // their outline, so that its corners show the slide beneath, and
            // clear of the other start buttons; they go when it leaves.
            const QString w = shots.Where(QStringLiteral("6-pick-options"));
            QWidget* start = FEditor->TestStart.StartUceni();
            const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            QCursor::setPos(start->mapToGlobal(QPoint(33, 33)));
            Settle(400);
            TNastaveniZkouseni_NEW* options = NastaveniZkouseni_NEW;
            ASSERT_TRUE(options->isVisible()) << w.toStdString();
            shots.Shoot(QStringLiteral("6-pick-options"));
            const QImage after = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            const QRect g = options->geometry();
            for (const QPoint corner : {g.topLeft() + QPoint(1, 1), g.topRight() + QPoint(-1, 1),
                                        g.bottomLeft() + QPoint(1, -1), g.bottomRight() + QPoint(-1, -1)}) {
                const QColor was = before.pixelColor(corner);
                const QColor is = after.pixelColor(corner);
                EXPECT_LE(std::abs(was.red() - is.red()) + std::abs(was.green() - is.green())
                              + std::abs(was.blue() - is.blue()),
                          12)
                    << w.toStdString() << ": corner " << corner.x() << "," << corner.y() << " was "
                    << was.name().toStdString() << ", is " << is.name().toStdString();
            }
            const TTestStartScreen& s = FEditor->TestStart;
            for (const QWidget* other : {s.StartDT(), s.StartInternet(), s.StartUprava()})
                EXPECT_FALSE(g.intersects(Global(other)))
                    << w.toStdString() << ": over " << other->objectName().toStdString();
            // On the window, its arrow at Start.
            EXPECT_TRUE(FMain->frameGeometry().contains(g))
                << w.toStdString() << ": " << inspect::Describe(g).toStdString();
            const QPoint tip = ArrowTip(options->mask().translated(options->pos()),
                                        options->ArrowRight() ? Points::Right : Points::Down);
            const QRect startAt = Global(start);
            if (options->ArrowRight())
                EXPECT_TRUE(tip.y() >= startAt.top() && tip.y() <= startAt.bottom())
                    << w.toStdString() << ": " << tip.y();
            else
                EXPECT_TRUE(tip.x() >= startAt.left() && tip.x() <= startAt.right())
                    << w.toStdString() << ": " << tip.x();
            QCursor::setPos(FEditor->PaintEngine->Controls().LZ_Uceni->mapToGlobal(QPoint(2, 2)));
            Settle(600);
            EXPECT_FALSE(options->isVisible()) << w.toStdString();
        }
        // The user's click in the middle of Start starts the test.
        QTest::mouseClick(FEditor->TestStart.StartUceni(), Qt::LeftButton, Qt::NoModifier, QPoint(33, 33));
        Settle();
        ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
        shots.Shoot(QStringLiteral("4-drill-question"));
        ExpectBoxReadable(FEditor->Drill.MZKC(), shots.Where(QStringLiteral("4-drill-question")));
        ExpectMethodSwitch(FEditor->Drill.MZKC(), shots.Where(QStringLiteral("4-drill-question")));
        ExpectReadable({QStringLiteral("show"), FEditor->Drill.BtnZobrazOdpoved(), 20},
                       shots.Where(QStringLiteral("4-drill-question")));
        FEditor->BtnZobrazOdpovedClick();
        shots.Shoot(QStringLiteral("4-drill-answer"));
        {
            const QString w = shots.Where(QStringLiteral("4-drill-answer"));
            ExpectBoxReadable(FEditor->Drill.MZKC(), w);
            ExpectBoxReadable(FEditor->Drill.MZKA(), w);
            ExpectWholeText(FEditor->Drill.MZKA(), 2, w);
            ExpectWholeText(FEditor->Drill.MZKC(), 1, w);
            // Only a window too small for the card makes its text smaller.
            if (pass.size.height() >= 540) {
                for (QTextEdit* box : {FEditor->Drill.MZKC(), FEditor->Drill.MZKA()})
                    EXPECT_EQ(box->font().pointSizeF(), EditorFonts[2].toQFont().pointSizeF()) << w.toStdString();
            }
            // The status bar's panels say their whole words.
            for (QLabel* panel : FEditor->Drill.StatusPanels())
                if (panel->isVisible() && !panel->text().trimmed().isEmpty()) {
                    ExpectReadable({panel->text(), panel, panel->fontMetrics().height()}, w);
                    ExpectApart(panel, BoxOf(FEditor->Drill.MZKA()), w);
                    ExpectApart(panel, FEditor->PaintEngine->Controls().LearningBar, w);
                }
            for (QWidget* grade :
                 {static_cast<QWidget*>(FEditor->Drill.BZnalost1()), static_cast<QWidget*>(FEditor->Drill.BZnalost2()),
                  static_cast<QWidget*>(FEditor->Drill.BZnalost3())})
                ExpectReadable({QStringLiteral("grade"), grade, 20}, w);
        }
        {
            // The window made small during the drill: the grade buttons say
            // their interval whole on their narrower faces.
            FMain->resize(FMain->minimumSize());
            Settle();
            const QString w = shots.Where(QStringLiteral("4-drill-answer, made small"));
            QFont font = QWidget().font();
            font.setPointSize(8);
            TSmoothButton* const grades[] = {FEditor->Drill.BZnalost1(), FEditor->Drill.BZnalost2(),
                                             FEditor->Drill.BZnalost3()};
            for (int b = 1; b <= 3; ++b) {
                const QString caption = FEditor->PaintEngine->GradeCaptionShown(b);
                EXPECT_LE(QFontMetrics(font).horizontalAdvance(caption), std::min(grades[b - 1]->width(), 200))
                    << w.toStdString() << ": " << caption.toStdString();
            }
            ExpectBoxReadable(FEditor->Drill.MZKA(), w);
            ExpectWholeText(FEditor->Drill.MZKA(), 2, w);
            FMain->resize(pass.size);
            Settle();
        }
        {
            // Editing the asked card from the drill: the card's boxes take
            // the width, no empty panel beside them.
            FMain->Editujslovicko1->trigger();
            Settle();
            shots.Shoot(QStringLiteral("3-edit-from-drill"));
            const QString w = shots.Where(QStringLiteral("3-edit-from-drill"));
            ASSERT_EQ(FEditor->Screen, TEditorScreen::EditCard) << w.toStdString();
            ExpectCardEditorReadable(w);
            EXPECT_GE(Global(BoxOf(FEditor->CardEdit.MCesky())).width(), FMain->width() * 4 / 5) << w.toStdString();
            QTest::mouseClick(FEditor->CardEdit.UlozeniSl(), Qt::LeftButton);
            Settle();
            ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill) << w.toStdString();
        }
        FEditor->PrepniTypZkouseniClick();
        shots.Shoot(QStringLiteral("5-written-question"));
        {
            const QString w = shots.Where(QStringLiteral("5-written-question"));
            ExpectBoxReadable(FEditor->Drill.MPisZKC(), w);
            ExpectBoxReadable(FEditor->Drill.MPisZKA(), w);
            ExpectMethodSwitch(FEditor->Drill.MPisZKC(), w);
            for (QLabel* panel : FEditor->Drill.StatusPanels())
                if (panel->isVisible() && !panel->text().trimmed().isEmpty()) {
                    ExpectReadable({panel->text(), panel, panel->fontMetrics().height()}, w);
                    ExpectApart(panel, BoxOf(FEditor->Drill.MPisZKA()), w);
                    ExpectApart(panel, FEditor->PaintEngine->Controls().LearningBar, w);
                }
        }
        {
            // A wrong typed answer: the mistake over the whole right answer.
            FEditor->Drill.MPisZKA()->selectAll();
            QTest::keyClicks(FEditor->Drill.MPisZKA(), QStringLiteral("the cat"));
            QTest::mouseClick(FEditor->Drill.BtnPotvrdOdpoved(), Qt::LeftButton);
            Settle();
            ASSERT_EQ(FEditor->SubMode, TTestStep::Wrong);
            shots.Shoot(QStringLiteral("5-written-wrong"));
            const QString w = shots.Where(QStringLiteral("5-written-wrong"));
            ExpectBoxReadable(FEditor->Drill.MPisZKA(), w);
            ExpectWholeText(FEditor->Drill.MPisZKA(), 3, w);
            ExpectWholeText(FEditor->Drill.MPisZKC(), 1, w);
        }
        FEditor->UkonciZkClick();
        {
            // The test started again, its first card's answer typed right:
            // the answer and the grades whole. Ended ungraded, so that the
            // next pass asks the same cards.
            FEditor->NastavVzhled(TEditorScreen::TestPick);
            // The folder picked (off and on again where it stayed picked):
            // the test is built afresh.
            QTreeView* tree = Fstrom->TreeView1;
            for (int click = 0; click < 2 && (click == 0 || Fstrom->PickModel->PickedNodes().empty()); ++click) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  tree->visualRect(tree->model()->index(0, 0)).center());
                Settle(QApplication::doubleClickInterval() + 100);
            }
            Fstrom->Timer_ZkouseniTimer();
            QTest::mouseClick(FEditor->TestStart.StartUceni(), Qt::LeftButton, Qt::NoModifier, QPoint(33, 33));
            Settle();
            if (FEditor->Screen == TEditorScreen::SelfGradedDrill)
                FEditor->PrepniTypZkouseniClick();
            ASSERT_EQ(FEditor->Screen, TEditorScreen::WrittenDrill)
                << int(FEditor->Screen) << " queue " << Zkouseni->QueueLength() << " picked "
                << Fstrom->PickModel->PickedNodes().size();
            const QString question = FEditor->Drill.MPisZKC()->toPlainText();
            ASSERT_TRUE(question.startsWith(QStringLiteral("der Hund "))) << question.toStdString();
            FEditor->Drill.MPisZKA()->selectAll();
            QTest::keyClicks(FEditor->Drill.MPisZKA(),
                             QString(question).replace(QStringLiteral("der Hund"), QStringLiteral("the dog")));
            QTest::mouseClick(FEditor->Drill.BtnPotvrdOdpoved(), Qt::LeftButton);
            Settle();
            ASSERT_EQ(FEditor->SubMode, TTestStep::Right);
            shots.Shoot(QStringLiteral("5-written-right"));
            const QString w = shots.Where(QStringLiteral("5-written-right"));
            ExpectBoxReadable(FEditor->Drill.MPisZKA(), w);
            ExpectWholeText(FEditor->Drill.MPisZKC(), 1, w);
            for (QWidget* grade :
                 {static_cast<QWidget*>(FEditor->Drill.BZnalost1()), static_cast<QWidget*>(FEditor->Drill.BZnalost2()),
                  static_cast<QWidget*>(FEditor->Drill.BZnalost3())})
                ExpectReadable({QStringLiteral("grade"), grade, 20}, w);
        }
        FEditor->UkonciZkClick();
        FEditor->NastavVzhled(TEditorScreen::CardList);
    }
    // The help line stays one line, its words whole or ending in an ellipsis.
    for (const auto& pass : passes) {
        FMain->resize(pass.size);
        Settle();
        mq::HelpBar(UiTexts::NavHelpDaily);
        TALabel* help = FMain->HelpLabel;
        const QString w = QLatin1String(pass.prefix) + QStringLiteral("help line");
        EXPECT_LE(help->TextHeight(help->width()), help->TextHeight(100000)) << w.toStdString();
        EXPECT_GE(help->Font().Size, 7) << w.toStdString();
        EXPECT_TRUE(help->Caption().startsWith(UiTexts::NavHelpDaily.left(20))) << w.toStdString();
    }
    // 0: the start board's database list, after closing the database.
    FEditor->ZavriDatabazi(true);
    for (const auto& pass : passes) {
        FMain->resize(pass.size);
        Settle();
        shots.SetPrefix(QLatin1String(pass.prefix));
        FEditor->NastavVzhled(TEditorScreen::DatabaseList);
        shots.Shoot(QStringLiteral("0-database-list"));
        const QString w = shots.Where(QStringLiteral("0-database-list"));
        ExpectReadable({QStringLiteral("list"), FEditor->DatabaseList.LDatabaze(), 40}, w);
        for (QWidget* b : {static_cast<QWidget*>(FEditor->DatabaseList.ButOpen()),
                           static_cast<QWidget*>(FEditor->DatabaseList.ButNew()),
                           static_cast<QWidget*>(FEditor->DatabaseList.ButReNam()),
                           static_cast<QWidget*>(FEditor->DatabaseList.ButDel())})
            ExpectReadable({b->objectName(), b, 20}, w);
    }
    FreeProgramForms();
    FreeProgramObjects();
}

TEST(XvfbSmallScreens, EveryScreenIsReadableAtBothSizes)
{
    // A screen larger than the window at both sizes: the pop-ups keep to the
    // window itself.
    mqtest::XvfbServer server(QSize(1024, 768));
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    const mqtest::ScreensFolder screens;
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kChildVariable), screens.path());
    const auto run = server.runQt(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--gtest_filter=XvfbSmallScreensChild.*")}, env,
                                  QStringLiteral(":detect_leaks=0"), 120000);
    ASSERT_TRUE(run.finished) << run.log.constData();
    EXPECT_EQ(run.exitCode, 0) << run.log.constData();
    EXPECT_TRUE(run.log.contains("[  PASSED  ] 1 test")) << run.log.constData();
}

} // namespace
