// From a card field taking the focus to the keyboard group of its language
// locked on the X server (a private Xvfb with the layouts us, cz and ru), as a
// second client of the server sees it. Goal: under 5 ms, never noticeable.
#include "platform/KeyboardLayouts.h"
#include "platform/LanguageKeyboards.h"
#include "support/Xvfb.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// A field that switches the keyboard to its language when it takes the focus.
class LanguageField : public QPlainTextEdit {
public:
    explicit LanguageField(std::int16_t language) : language_(language) {}

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        mq::ActivateLanguageKeyboard(language_);
        QPlainTextEdit::focusInEvent(event);
    }

private:
    std::int16_t language_;
};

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
    mq::SetKeyboardDisplay(server.display());
    xcb_connection_t* observer = xcb_connect(server.display().toLocal8Bit().constData(), nullptr);
    free(xcb_xkb_use_extension_reply(observer, xcb_xkb_use_extension(observer, 1, 0), nullptr));
    mq::SetLanguageKeyboard(8, 0x04050405); // Czech
    mq::SetLanguageKeyboard(6, 0x04190419); // Russian

    QWidget window;
    auto* czech = new LanguageField(8);
    auto* russian = new LanguageField(6);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(czech);
    layout->addWidget(russian);
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    bool toCzech = true;
    for (auto _ : state) {
        (toCzech ? czech : russian)->setFocus();
        const int expected = toCzech ? 1 : 2;
        while (LockedGroup(observer) != expected) {
        }
        toCzech = !toCzech;
    }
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
