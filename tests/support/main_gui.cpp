#include "common/EventPump.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widget tests drive the real widgets without a display unless a test run
    // chose a platform itself (the X11 tests run under Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's end never ends the test process, nor leaves its later
    // event loops (a modal dialog's) told to quit at once.
    mq::SetEndProgramHook([](int) {});
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
