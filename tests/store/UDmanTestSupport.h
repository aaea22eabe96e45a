#pragma once

#include "store/UDman.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <initializer_list>

// A branch path from its leading bytes.
inline TBranchPath Path(std::initializer_list<int> bytes)
{
    TBranchPath p{};
    std::size_t i = 0;
    for (int b : bytes)
        p[i++] = static_cast<std::uint8_t>(b);
    return p;
}

// Bytes of an annotated hex fixture: '#' starts a comment, "XX*N" repeats the
// byte XX N times, white space separates.
inline QByteArray HexFixture(const QString& relative)
{
    QByteArray out;
    const QStringList lines = QString::fromUtf8(mqtest::ReadFixture(relative)).split(QLatin1Char('\n'));
    for (QString line : lines) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList parts = token.trimmed().split(QLatin1Char('*'));
            bool ok = false;
            const int value = parts[0].toInt(&ok, 16);
            const int count = parts.size() > 1 ? parts[1].toInt() : 1;
            if (ok && !parts[0].isEmpty())
                out.append(count, static_cast<char>(value));
        }
    }
    return out;
}
