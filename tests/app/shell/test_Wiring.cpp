#include "RunningProgram.h"

#include "app/shell/Wiring.h"

// The program as it starts: every hook between its forms is set to a form's
// method, so no command of the running program reaches an empty stand-in.
using Wiring = RunningProgram;

TEST_F(Wiring, EveryHookIsSetOnceTheFormsExist) { EXPECT_EQ(UnsetHooks(), QStringList()); }

TEST_F(Wiring, FreeingTheFormsForgetsTheHooks)
{
    FreeProgramForms();
    EXPECT_FALSE(UnsetHooks().isEmpty());
    CreateProgramForms(); // TearDown frees them again
    EXPECT_EQ(UnsetHooks(), QStringList());
}

// The forms hold the main window's parts only while it exists: once it is
// freed they are forgotten, so no form can reach a freed menu item.
TEST_F(Wiring, FreeingTheMainWindowForgetsItsParts)
{
    FreeProgramForms();
    const QStringList unset = UnsetHooks();
    for (const char* part : {"MainWindowParts.Window", "MainWindowParts.PrekryvaciPanel",
                             "MainWindowParts.Smazslovicko1", "MainWindowParts.BluetoothObrazovka"})
        EXPECT_TRUE(unset.contains(QString::fromLatin1(part))) << part;
    CreateProgramForms(); // TearDown frees them again
    EXPECT_EQ(UnsetHooks(), QStringList());
}
