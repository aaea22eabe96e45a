// The program's hints: the settings' switch for floating hints, and the hint
// balloons that belong to the screen they were shown on.
#include "RunningProgram.h"

#include "app/dialogs/UNastaveni.h"
#include "app/editor/Screens.h"
#include "app/layout/Upaint.h"
#include "store/uloc.h"
#include "widgets/UCernaBublina.h"

#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QTimer>

#include <QPushButton>
#include <QToolTip>
#include <vector>

namespace {

class Hints : public RunningProgram {
protected:
    // The settings dialog as the Settings menu opens it, the switch set, OK.
    static void SwitchFloatingHints(bool on)
    {
        TFNastaveni dialog(FMain);
        dialog.NaplnZNastaveni();
        dialog.show();
        dialog.PlovouciNap->setChecked(on);
        dialog.OK->click();
    }
    // The pointer rests over a control.
    static void Rest(QWidget* control)
    {
        QToolTip::hideText();
        QApplication::processEvents();
        const QPoint at(control->width() / 2, control->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, control->mapToGlobal(at));
        QApplication::sendEvent(control, &help);
    }
};

TEST_F(Hints, FloatingHintsFollowTheSettingsSwitch)
{
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    QWidget* grade = FEditor->CardEdit.Vlozit(); // "Key shortcut: Tabulator"
    grade->show();
    Rest(grade);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), UiTexts::KeyShortcutTab);

    SwitchFloatingHints(false);
    Rest(grade);
    EXPECT_FALSE(QToolTip::isVisible());
    // Kept for the next start, which starts without them.
    FEditor->UlozNastaveni();
    EXPECT_EQ(dir_->read(QStringLiteral("settings.dat")).at(26), 0);

    SwitchFloatingHints(true);
    Rest(grade);
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
}

TEST_F(Hints, ABalloonGoesWithTheScreenItPointsInto)
{
    const QString skin = QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border"));
    for (const QString& name : QDir(skin).entryList(QDir::Files))
        InstallPicture(QStringLiteral("images/border/") + name);
    OpenDatabase();
    FEditor->NastavVzhled(TEditorScreen::CardList);
    BalloonDailyTraining->Place(100, 100, 260, UiTexts::NoCardsDueToday, 180, true);
    BalloonDailyTraining->Appear();
    ASSERT_TRUE(BalloonDailyTraining->isVisible());
    FEditor->NastavVzhled(TEditorScreen::CardList); // the same screen again: it stays
    for (int i = 0; i < 20; ++i)
        BalloonDailyTraining->Timer1Timer();
    EXPECT_TRUE(BalloonDailyTraining->isVisible());

    FEditor->NastavVzhled(TEditorScreen::TestPick);
    for (int i = 0; i < 20; ++i)
        BalloonDailyTraining->Timer1Timer();
    EXPECT_FALSE(BalloonDailyTraining->isVisible());
}

// The first-time balloon's delayed show asks the work form's layout engine:
// it appears after fifteen ticks in the open-database layout, and outside it
// the show is dropped.
TEST_F(Hints, ADelayedBalloonShowsOnlyInTheOpenDatabaseLayout)
{
    const QString skin = QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border"));
    for (const QString& name : QDir(skin).entryList(QDir::Files))
        InstallPicture(QStringLiteral("images/border/") + name);
    TCernaBublina* balloon = BalloonFirstTime;
    ASSERT_NE(balloon, nullptr);
    // The fade timer's ticks by hand; the alpha after each.
    const auto ticks = [balloon](int count) {
        std::vector<int> alphas;
        for (int i = 0; i < count && balloon->Timer1->isActive(); ++i) {
            balloon->Timer1Timer();
            alphas.push_back(balloon->Alpha());
        }
        return alphas;
    };

    FEditor->PaintEngine->LayoutMode = 2;
    balloon->Place(300, 300, 150, QStringLiteral("Hint"), 0, false);
    balloon->Hard_Show();
    for (int i = 0; i < 14; ++i)
        balloon->Timer1Timer();
    EXPECT_FALSE(balloon->isVisible());
    balloon->Timer1Timer(); // the 15th
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->Alpha(), 80);
    for (int i = 0; i < 149; ++i)
        balloon->Timer1Timer();
    EXPECT_EQ(balloon->Alpha(), 220);
    EXPECT_TRUE(balloon->DelayedShowArmed());
    balloon->Timer1Timer(); // 165 ticks in all: the delayed show ends and it fades
    EXPECT_FALSE(balloon->DelayedShowArmed());
    EXPECT_EQ(balloon->Alpha(), 190);
    const std::vector<int> fade = ticks(100);
    ASSERT_FALSE(fade.empty());
    EXPECT_EQ(fade.back(), 0);
    EXPECT_FALSE(balloon->isVisible());

    FEditor->PaintEngine->LayoutMode = 1;
    balloon->Hard_Show();
    ticks(200);
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_FALSE(balloon->DelayedShowArmed());
}

} // namespace
