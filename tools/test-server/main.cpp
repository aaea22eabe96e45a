// The test server as a program of its own: serves the community protocol on
// 127.0.0.1 from a folder, for trying the program against it by hand
// ("server.ini" in the program's working folder: Host=127.0.0.1, Port=<port>,
// Site=<the catalogue's address it prints>).
//
//   test-server [--port N] [--folder DIR] [--fault KIND:STEP] [--frame BYTES]

#include "CatalogueSite.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

// Written only by OnSignal and polled by main's wait loop; volatile std::sig_atomic_t is the type
// a signal handler may write to.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

testserver::TFaultKind FaultKind(const QString& name)
{
    using K = testserver::TFaultKind;
    static const std::map<QString, K> kinds{
        {QStringLiteral("close"), K::Close},
        {QStringLiteral("stall"), K::Stall},
        {QStringLiteral("huge-frame"), K::HugeFrame},
        {QStringLiteral("zero-frame"), K::ZeroFrame},
        {QStringLiteral("lying-length"), K::LyingLength},
        {QStringLiteral("lying-count"), K::LyingCount},
        {QStringLiteral("bad-index"), K::BadIndex},
        {QStringLiteral("garbage"), K::Garbage},
    };
    // Any name not in the table gives K::None, so a misspelled kind runs the server with no fault
    // rather than failing.
    const auto found = kinds.find(name);
    return found == kinds.end() ? K::None : found->second;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    std::uint16_t port = 5432;
    QString folder = QStringLiteral("test-server-data");
    testserver::TFault fault;
    int frame = 4096;
    // Arguments are read as key/value pairs; unknown keys are skipped, and a trailing key without
    // a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == QLatin1String("--port")) {
            // toUInt gives 0 for non-numeric text, and the cast keeps only the low 16 bits, so
            // 70000 becomes 4464.
            port = static_cast<std::uint16_t>(value.toUInt());
        } else if (key == QLatin1String("--folder")) {
            folder = value;
        } else if (key == QLatin1String("--fault")) {
            fault.Kind = FaultKind(value.section(QLatin1Char(':'), 0, 0));
            // For "stall:3" the kind is Stall and Step is "3"; Step takes everything after the
            // first colon and is empty if there is no colon.
            fault.Step = value.section(QLatin1Char(':'), 1);
        } else if (key == QLatin1String("--frame")) {
            frame = value.toInt();
        }
    }
    testserver::TTestServer server(folder);
    server.SetFault(fault);
    server.SetFrameSize(frame);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    testserver::TCatalogueSite site(server);
    try {
        // Prints the port that Start returns, not the requested one.
        std::printf("test-server on 127.0.0.1:%u, data in %s\n", server.Start(port), qPrintable(folder));
        site.Start();
        std::printf("catalogue at %s\n", qPrintable(site.Address()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Flushes so the addresses show up at once even when stdout is a pipe.
    std::fflush(stdout);
    while (!stopRequested)
        ::usleep(100000);
    // Stops in reverse of start order, since the site was built on the server.
    site.Stop();
    server.Stop();
    return 0;
}
