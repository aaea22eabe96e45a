#pragma once

#include "UDmanTestSupport.h"

#include "common/LeFields.h"
#include "store/UFolderTree.h"

#include <string>
#include <vector>

// Builds .TRE bytes entry by entry, for damaged and unusual files.
class TreBytes {
public:
    explicit TreBytes(std::int32_t maxId = 0, std::uint32_t lastSync = 0)
    {
        w_.fill(17, '\x07').i32(maxId).u32(lastSync).u8(0x90).fill(63, '-');
    }
    TreBytes& Climb(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            w_.i32(0x7FFFFFFF);
        return *this;
    }
    TreBytes& Node(std::int32_t sibling, const QString& name, std::int32_t id, std::uint8_t renamed = 0,
                   std::uint16_t value = 0)
    {
        w_.i32(sibling).utf16(name).fill(64 - 2 * name.size(), '\0').i32(id).u8(renamed).u16(value);
        return *this;
    }
    QByteArray Bytes() const { return w_.data(); }

private:
    mq::LeWriter w_;
};

// "level name" per node, e.g. {"0 A", "1 A1"}: the shape of a tree at a glance.
inline std::vector<std::string> Shape(const TFolderTree& tree)
{
    std::vector<std::string> out;
    for (const TTreeNode& n : tree.Nodes())
        out.push_back(std::to_string(n.Level) + " " + n.Name.toStdString());
    return out;
}

// A card in a folder whose question names it, so that a test can find it again.
inline TVocabulary CardIn(const TBranchPath& path, const QString& question)
{
    TVocabulary c;
    c.BranchPath = path;
    c.Question = question;
    c.Answer = QStringLiteral("a");
    return c;
}

// The path of the card with that question; kGone when there is none.
inline constexpr TBranchPath kGone{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline TBranchPath PathOfCard(const TDMan& store, const QString& question)
{
    for (const TVocabulary& c : store.CardTable)
        if (c.Question == question)
            return c.BranchPath;
    return kGone;
}
