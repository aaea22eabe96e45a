// The program's hints: the settings' switch for floating hints, and the hint
// balloons that belong to the screen they were shown on.
#include "RunningProgram.h"

#include "app/dialogs/UNastaveni.h"
#include "app/editor/Screens.h"
#include "store/uloc.h"
#include "widgets/UCernaBublina.h"

#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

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
    FEditor->NastavVzhled(0, 0);
    QWidget* grade = FEditor->CardEdit.Vlozit; // "Key shortcut: Tabulator"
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
    FEditor->NastavVzhled(1, 0);
    BalloonDailyTraining->Place(100, 100, 260, UiTexts::NoCardsDueToday, 180, true);
    BalloonDailyTraining->Appear();
    ASSERT_TRUE(BalloonDailyTraining->isVisible());
    FEditor->NastavVzhled(1, 0); // the same screen again: it stays
    for (int i = 0; i < 20; ++i)
        BalloonDailyTraining->Timer1Timer();
    EXPECT_TRUE(BalloonDailyTraining->isVisible());

    FEditor->NastavVzhled(6, 0);
    for (int i = 0; i < 20; ++i)
        BalloonDailyTraining->Timer1Timer();
    EXPECT_FALSE(BalloonDailyTraining->isVisible());
}

} // namespace
