// A user's start: the program started as a new process on a private X server,
// from its exec to its main window mapped, as a second client of the server
// sees it (each start closed as a user closes it, through the window's close
// request). The warm start finds its libraries in the page cache; the cold one
// (root only) drops the page cache first. Each start counts the shared
// libraries mapped into the process once its window is up. Beside them, the
// part of the start inside the process: the forms created in their start-up
// order, the settings read and applied, the list scanned, the window shown.
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Paths.h"
#include "support/Xvfb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The program measured: the one built beside this benchmark, or another build
// of it named by MQ_START_PROGRAM (to compare two builds on the same server);
// or the floor, an empty window of Qt Widgets.
std::string Program(bool floor)
{
    if (floor)
        return MQ_FLOOR_WINDOW;
    const QByteArray other = qgetenv("MQ_START_PROGRAM");
    return other.isEmpty() ? std::string(MQ_PROGRAM) : other.toStdString();
}

// A working folder as scripts/run makes it: the data folders and the skin's pictures.
void PrepareWorkFolder(const QString& path)
{
    for (const char* d : {"DATA/VCL", "DATA/DatabaseBackUp", "DATA/BackUpPc", "DATA/BackUpMobil", "Dict",
                          "images/border", "images/navigacni", "images/pozadi", "pictures"})
        QDir(path).mkpath(QLatin1String(d));
    const QString assets = QStringLiteral(MQ_ASSETS_DIR);
    for (const char* d : {"images", "pictures"}) {
        const QString from = assets + QLatin1Char('/') + QLatin1String(d);
        if (QDir(from).exists())
            QProcess::execute(
                QStringLiteral("cp"),
                {QStringLiteral("-r"), from + QStringLiteral("/."), path + QLatin1Char('/') + QLatin1String(d)});
    }
}

int SharedLibraries(pid_t pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names.insert(line.mid(slash));
    }
    return int(names.size());
}

xcb_atom_t Atom(xcb_connection_t* conn, const char* name)
{
    auto* reply = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

class StartWatch {
public:
    explicit StartWatch(const QString& display) : conn_(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        protocols_ = Atom(conn_, "WM_PROTOCOLS");
        deleteWindow_ = Atom(conn_, "WM_DELETE_WINDOW");
        xcb_flush(conn_);
    }
    ~StartWatch() { xcb_disconnect(conn_); }
    bool ok() const { return !xcb_connection_has_error(conn_); }

    // The first top-level window of a main window's size mapped; 0 when none within `ms`.
    xcb_window_t WaitForMainWindow(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            xcb_generic_event_t* event = xcb_poll_for_event(conn_);
            if (!event) {
                pollfd fd{xcb_get_file_descriptor(conn_), POLLIN, 0};
                poll(&fd, 1, 50);
                continue;
            }
            xcb_window_t found = 0;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect && IsLarge(map->window))
                    found = map->window;
            }
            free(event);
            if (found)
                return found;
        }
        return 0;
    }

    // The close a user asks for with the title bar's button.
    void AskToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols_;
        message.data.data32[0] = deleteWindow_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(conn_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(conn_);
    }

    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn_))
            free(event);
    }

private:
    bool IsLarge(xcb_window_t window)
    {
        auto* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr);
        const bool large = g && g->width >= 400 && g->height >= 300;
        free(g);
        return large;
    }

    xcb_connection_t* conn_;
    xcb_window_t root_ = 0;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
};

pid_t Spawn(const std::string& program, const QString& display, const QString& folder)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display.toStdString());
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string cwd = folder.toStdString();
    // The working folder is the current directory at start.
    const std::string here = QDir::currentPath().toStdString();
    if (chdir(cwd.c_str()) != 0)
        return -1;
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (chdir(here.c_str()) != 0)
        pid = -1;
    return pid;
}

void End(pid_t pid, StartWatch& watch, xcb_window_t window)
{
    if (window)
        watch.AskToClose(window);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool DropPageCache()
{
    sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2 && drop.flush();
}

void UserStart(benchmark::State& state, bool cold)
{
    if (cold && geteuid() != 0) {
        state.SkipWithError("the page cache is dropped only as root");
        return;
    }
    mqtest::XvfbServer server(QSize(1280, 800));
    if (server.display().isEmpty()) {
        state.SkipWithError("Xvfb missing");
        return;
    }
    StartWatch watch(server.display());
    QTemporaryDir folder;
    PrepareWorkFolder(folder.path());
    const std::string program = Program(state.range(0) == 1);
    // A first start, untimed: the working folder's files made, the welcome
    // board shown once, as a returning user has them.
    {
        const pid_t pid = Spawn(program, server.display(), folder.path());
        const xcb_window_t window = watch.WaitForMainWindow(30000);
        usleep(500000);
        End(pid, watch, window);
    }
    double libraries = 0;
    for (auto _ : state) {
        if (cold && !DropPageCache()) {
            state.SkipWithError("the page cache cannot be dropped here");
            break;
        }
        watch.Drain();
        const auto start = Clock::now();
        const pid_t pid = Spawn(program, server.display(), folder.path());
        const xcb_window_t window = pid > 0 ? watch.WaitForMainWindow(30000) : 0;
        const auto mapped = Clock::now();
        if (!window) {
            state.SkipWithError("the main window was not mapped");
            if (pid > 0)
                End(pid, watch, 0);
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(mapped - start).count());
        libraries = SharedLibraries(pid);
        End(pid, watch, window);
    }
    state.counters["libraries"] = libraries;
}

void BM_UserStartWarm(benchmark::State& state) { UserStart(state, false); }
void BM_UserStartCold(benchmark::State& state) { UserStart(state, true); }

void BM_CreateAndShowTheForms(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("DATA/VCL"));
    mq::SetWorkDir(dir.path());
    for (auto _ : state) {
        CreateProgramObjects();
        CreateProgramForms();
        FMain->show();
        QApplication::processEvents();
        state.PauseTiming();
        FreeProgramForms();
        FreeProgramObjects();
        state.ResumeTiming();
    }
}

} // namespace

// 0: the program; 1: the floor, an empty window.
BENCHMARK(BM_UserStartWarm)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserStartCold)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateAndShowTheForms)->Unit(benchmark::kMillisecond);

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
