/*
 * Starts the program: prepares the application, creates its objects and forms, shows the main
 * window and runs the event loop, then frees them and returns the loop's exit code.
 */
#include "app/Application.h"
#include "app/ProgramForms.h"
#include "app/ProgramObjects.h"
#include "app/UMain.h"
#include "common/Random.h"

int main(int argc, char** argv)
{
    // The catalogue's browser shares its drawing contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TApplicationObject app(argc, argv);
    Application.Title = QStringLiteral("Memoquill");
    InstallQtMessageBoxes();
    mq::Randomize();
    CreateProgramObjects();
    CreateProgramForms();
    FMain->show();
    const int result = app.exec();
    // Freed in the reverse of their creation order, forms before objects, only after the event
    // loop has returned.
    FreeProgramForms();
    FreeProgramObjects();
    return result;
}
