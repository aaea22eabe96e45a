#pragma once

#include "store/UDman.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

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

// The store's cards of each folder are what a look through the whole table
// finds, for every folder in `also` or holding a card, and one holding none.
inline void ExpectFolderIndexAgrees(const TDMan& s, const std::string& when, const std::vector<TBranchPath>& also = {})
{
    std::map<TBranchPath, std::vector<int>> scanned;
    for (const TBranchPath& path : also)
        scanned[path];
    scanned[TBranchPath{9, 9, 9, 9, 9, 9, 9, 9}];
    for (std::size_t i = 0; i < s.CardTable.size(); ++i)
        scanned[s.CardTable[i].BranchPath].push_back(static_cast<int>(i));
    for (const auto& [path, cards] : scanned)
        EXPECT_EQ(s.FolderCards(path), cards)
            << when << ": folder " << int(path[0]) << "." << int(path[1]) << "." << int(path[2]);
}
