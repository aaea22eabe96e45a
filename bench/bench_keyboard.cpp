// From a card field of the work form taking the focus to the keyboard group of
// its language locked on the X server (a private Xvfb with the layouts us, cz
// and ru), as a second client of the server sees it. Goal: under 5 ms.
#include "BenchProgram.h"
#include "app/editor/UEditor.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Paths.h"
#include "platform/KeyboardLayouts.h"
#include "platform/LanguageKeyboards.h"
#include "support/Xvfb.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

int LockedGroup(xcb_connection_t* conn)
{
    auto* state = xcb_xkb_get_state_reply(conn, xcb_xkb_get_state(conn, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    const int group = state ? state->lockedGroup : -1;
    free(state);
    return group;
}

void BM_FocusToGroupLocked(benchmark::State& state)
{
    mqtest::XvfbServer server;
    if (server.display().isEmpty()
        || !server.run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,cz,ru")})) {
        state.SkipWithError("Xvfb or setxkbmap missing");
        return;
    }
    QTemporaryDir dir;
    mq::SetWorkDir(dir.path());
    mq::SetKeyboardDisplay(server.display());
    xcb_connection_t* observer = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    free(xcb_xkb_use_extension_reply(observer, xcb_xkb_use_extension(observer, 1, 0), nullptr));

    CreateProgramObjects();
    CreateProgramForms();
    FMain->show();
    CloseWelcomeBoard();
    FMain->activateWindow();
    QApplication::processEvents();
    mq::SetLanguageKeyboard(8, 0x04050405); // Czech
    mq::SetLanguageKeyboard(6, 0x04190419); // Russian
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    FEditor->NaplnJazykyPrimo(true, 8, 6); // a Czech question, a Russian answer
    QTextEdit* fields[] = {FEditor->CardEdit.MCesky(), FEditor->CardEdit.MAnglicky()};
    for (QTextEdit* field : fields)
        field->show();

    int next = 0;
    for (auto _ : state) {
        fields[next]->setFocus();
        const int expected = next == 0 ? 1 : 2;
        while (LockedGroup(observer) != expected) {}
        next = 1 - next;
    }
    FreeProgramForms();
    FreeProgramObjects();
    xcb_disconnect(observer);
    mq::SetKeyboardDisplay(QString());
}
BENCHMARK(BM_FocusToGroupLocked)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
