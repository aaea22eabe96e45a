#include "RunningProgram.h"

#include "app/shell/Wiring.h"

// The program as it starts: every hook between its forms is set to a form's
// method, so no command of the running program reaches an empty stand-in.
using Wiring = RunningProgram;

TEST_F(Wiring, EveryHookIsSetOnceTheFormsExist)
{
    EXPECT_EQ(UnsetHooks(), QStringList());
}

TEST_F(Wiring, FreeingTheFormsForgetsTheHooks)
{
    FreeProgramForms();
    EXPECT_FALSE(UnsetHooks().isEmpty());
    CreateProgramForms(); // TearDown frees them again
    EXPECT_EQ(UnsetHooks(), QStringList());
}
