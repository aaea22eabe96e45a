// phone-sim: plays the phone edition's side of a Bluetooth sync against a
// running PC, over a local socket or RFCOMM, and stores what the PC sends.
#include "PhoneSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The options fill a phonesim::Options; only some of its misbehaviours can be set from the
    // command line, and the rest keep their defaults.
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated phone edition for the Bluetooth sync."));
    p.addHelpOption();
    const QCommandLineOption local(QStringLiteral("local"), QStringLiteral("Local socket of the PC."),
                                   QStringLiteral("path"));
    const QCommandLineOption rfcomm(QStringLiteral("rfcomm"),
                                    QStringLiteral("PC address and channel, AA:BB:CC:DD:EE:FF/channel."),
                                    QStringLiteral("address/channel"));
    const QCommandLineOption send(QStringLiteral("send"), QStringLiteral("Folder whose databases are sent."),
                                  QStringLiteral("folder"));
    const QCommandLineOption store(QStringLiteral("store"), QStringLiteral("Folder that receives the PC's databases."),
                                   QStringLiteral("folder"));
    const QCommandLineOption onlyReceive(QStringLiteral("only-receive"),
                                         QStringLiteral("Ask only for the PC's databases (command 3)."));
    const QCommandLineOption version(QStringLiteral("phone-version"), QStringLiteral("Phone version byte."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption requires_(QStringLiteral("requires-pc"), QStringLiteral("PC version the phone requires."),
                                       QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption cutStep(QStringLiteral("cut-before-step"), QStringLiteral("Hang up before this step."),
                                     QStringLiteral("step"));
    const QCommandLineOption cutBytes(QStringLiteral("cut-after-bytes"),
                                      QStringLiteral("Hang up after sending this many bytes."), QStringLiteral("n"));
    const QCommandLineOption wrongMarker(QStringLiteral("wrong-marker-at"),
                                         QStringLiteral("Send a wrong marker at step 7, 9 or 11."),
                                         QStringLiteral("step"));
    const QCommandLineOption delta(QStringLiteral("package-delta"),
                                   QStringLiteral("Send this many package bytes more (or fewer) than announced."),
                                   QStringLiteral("n"));
    // EncodePackage cuts or pads names to 8 bytes, and "../../ev" is exactly 8, so it goes out
    // whole and names a path outside the store folder.
    const QCommandLineOption hostile(QStringLiteral("hostile-names"),
                                     QStringLiteral("Send a package whose file names leave the folder."));
    for (const auto& o :
         {local, rfcomm, send, store, onlyReceive, version, requires_, cutStep, cutBytes, wrongMarker, delta, hostile})
        p.addOption(o);
    p.process(app);

    phonesim::Options o;
    o.SendFolder = p.value(send);
    o.StoreFolder = p.value(store);
    // Command 3 only asks for the PC's databases; command 1 also sends the phone's.
    o.Command = p.isSet(onlyReceive) ? 3 : 1;
    // An unreadable number gives 0, and the cast keeps only the low byte, so 257 becomes 1.
    o.PhoneVersion = static_cast<std::uint8_t>(p.value(version).toUInt());
    o.RequiredPcVersion = static_cast<std::uint8_t>(p.value(requires_).toUInt());
    // When the option is unset, the empty value reads as 0, the Options default, which is no step
    // of the exchange.
    o.CutBeforeStep = p.value(cutStep).toInt();
    // Here 0 is a real value (hang up before any byte goes out), so only an unset option gives the
    // -1 that turns the cut off.
    o.CutAfterBytes = p.isSet(cutBytes) ? p.value(cutBytes).toLongLong() : -1;
    o.WrongMarkerAt = p.value(wrongMarker).toInt();
    o.PackageDelta = p.value(delta).toLongLong();
    if (p.isSet(hostile)) {
        o.UseRawPackage = true;
        o.RawPackage = phonesim::EncodePackage({{QStringLiteral("../../ev"), QByteArray("x")}});
    }

    int fd = -1;
    if (p.isSet(local)) {
        fd = phonesim::ConnectLocal(p.value(local));
    } else if (p.isSet(rfcomm)) {
        // Splits "AA:BB:CC:DD:EE:FF/3" into address and channel; anything but exactly two parts
        // counts as a failed connection.
        const QStringList parts = p.value(rfcomm).split(QLatin1Char('/'));
        fd = parts.size() == 2 ? phonesim::ConnectRfcomm(parts[0], parts[1].toInt()) : -1;
    } else {
        std::fprintf(stderr, "phone-sim: give --local or --rfcomm\n");
        return 2;
    }
    if (fd < 0) {
        std::perror("phone-sim: connect");
        return 2;
    }
    // Run blocks until the exchange ends and leaves the stream open, so it is closed here.
    const phonesim::Result r = phonesim::Run(fd, o);
    ::close(fd);
    // The PC package length stays -1 when the PC's package never arrived.
    std::printf("last step %d, PC package %d bytes, %zu files\n", r.LastStep, r.PcPackageLength, r.PcFiles.size());
    // Exit status is 0 when the PC acknowledged the end, 1 when the exchange stopped short, and 2
    // for a missing or failed connection.
    if (!r.Completed) {
        std::fprintf(stderr, "phone-sim: %s\n", qPrintable(r.Error));
        return 1;
    }
    return 0;
}
