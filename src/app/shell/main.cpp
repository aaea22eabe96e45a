/*
 * Starts the program: it prepares the browser engine, telling it whether the process runs as root,
 * then builds objects and then forms, runs the event loop, and frees forms before objects.
 */
#include "app/shell/Application.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Random.h"

#include <unistd.h>

int main(int argc, char** argv)
{
    PrepareBrowserEngine(geteuid() == 0);
    TApplicationObject app(argc, argv);
    Application.Title = QStringLiteral("Memoquill");
    InstallQtMessageBoxes();
    mq::Randomize();
    CreateProgramObjects();
    CreateProgramForms();
    FMain->show();
    const int result = app.exec();
    FreeProgramForms();
    FreeProgramObjects();
    return result;
}
