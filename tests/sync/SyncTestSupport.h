#pragma once

// Databases for the merge tests: a small model of one side (folders in display
// order, cards naming their folder by id) turned into the bytes of its .VCB
// and .TRE, a generator of random pairs that both changed since a common last
// sync, and scripted answers to the merge's questions.

#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "sync/ULogicSync.h"

#include <QStringList>

#include <deque>
#include <random>
#include <unordered_map>

struct GenFolder {
    int Level = 0;
    QString Name;
    std::int32_t Id = 0;
    std::uint8_t Renamed = 0;
    std::uint16_t Value = 0;
};

struct GenCard {
    std::int32_t FolderId = 0; // 0: a path that no folder has
    TVocabulary Card;
};

struct GenDb {
    std::array<std::uint8_t, 17> DatabaseId{1, 2, 3};
    QString Name = QStringLiteral("Words");
    std::uint8_t NewDatabase = 0;
    std::uint32_t Stamp = 1234;
    std::uint16_t Language1 = 0, Language2 = 8;
    std::int32_t LastSyncCardId = 0;
    std::int32_t TreeMaxId = 0;
    std::int32_t TreeLastSync = 0;
    std::vector<GenFolder> Folders;
    std::vector<GenCard> Cards;

    std::unordered_map<std::int32_t, TBranchPath> FolderPaths() const
    {
        std::unordered_map<std::int32_t, TBranchPath> out;
        TBranchPath current{};
        std::array<int, 8> position{};
        int previous = 0;
        for (std::size_t i = 0; i < Folders.size(); ++i) {
            const auto level = static_cast<std::size_t>(Folders[i].Level);
            position[level] = (i == 0 || Folders[i].Level > previous) ? 0 : position[level] + 1;
            previous = Folders[i].Level;
            current[level] = static_cast<std::uint8_t>(position[level] + 1);
            for (std::size_t k = level + 1; k < 8; ++k)
                current[k] = 0;
            out[Folders[i].Id] = current;
        }
        return out;
    }

    TDMan Store() const
    {
        TDMan s;
        s.Header.DatabaseId = DatabaseId;
        s.Header.Name = Name;
        s.Header.NewDatabase = NewDatabase;
        s.Header.Stamp = Stamp;
        s.Header.Language1 = Language1;
        s.Header.Language2 = Language2;
        s.Header.LastSyncCardId = LastSyncCardId;
        const auto paths = FolderPaths();
        for (const GenCard& g : Cards) {
            TVocabulary c = g.Card;
            const auto it = paths.find(g.FolderId);
            c.BranchPath = it == paths.end() ? TBranchPath{9, 9, 9} : it->second;
            c.Index = static_cast<std::int32_t>(s.CardTable.size());
            s.Header.HighestCardId = std::max(s.Header.HighestCardId, c.CardId);
            s.CardTable.push_back(c);
        }
        return s;
    }

    QByteArray Vcb() const
    {
        TDMan s = Store();
        return s.SaveToBytes();
    }

    QByteArray Tre() const
    {
        TFolderTree tree;
        std::vector<TTreeNode> nodes;
        std::vector<TBranchRecord> table;
        for (const GenFolder& f : Folders) {
            nodes.push_back(TTreeNode{f.Level, f.Name, static_cast<int>(nodes.size())});
            table.push_back(TBranchRecord{f.Id, f.Renamed, f.Value});
        }
        tree.Assign(nodes, table);
        tree.MaxBranchId = TreeMaxId;
        tree.LastSyncBranchId = static_cast<std::uint32_t>(TreeLastSync);
        TDMan s;
        s.Header.DatabaseId = DatabaseId;
        return tree.SaveToBytes(s);
    }

    int IndexOfFolder(std::int32_t id) const
    {
        for (std::size_t i = 0; i < Folders.size(); ++i)
            if (Folders[i].Id == id)
                return static_cast<int>(i);
        return -1;
    }
    int SubtreeEnd(int i) const
    {
        int j = i + 1;
        while (j < static_cast<int>(Folders.size())
               && Folders[static_cast<std::size_t>(j)].Level > Folders[static_cast<std::size_t>(i)].Level)
            ++j;
        return j;
    }
    // A new folder as the last child of `parentId` (0: top level).
    void AddFolder(std::int32_t parentId, std::int32_t id, const QString& name)
    {
        GenFolder f;
        f.Id = id;
        f.Name = name;
        if (parentId == 0) {
            Folders.push_back(f);
        } else {
            const int p = IndexOfFolder(parentId);
            f.Level = Folders[static_cast<std::size_t>(p)].Level + 1;
            Folders.insert(Folders.begin() + SubtreeEnd(p), f);
        }
        TreeMaxId = std::max(TreeMaxId, id);
    }
    // Deletes the folder with its sub-folders and their cards, as the tree form does.
    void DeleteFolder(std::int32_t id)
    {
        const int i = IndexOfFolder(id);
        const int end = SubtreeEnd(i);
        std::vector<std::int32_t> gone;
        for (int k = i; k < end; ++k)
            gone.push_back(Folders[static_cast<std::size_t>(k)].Id);
        Folders.erase(Folders.begin() + i, Folders.begin() + end);
        std::erase_if(Cards,
                      [&](const GenCard& c) { return std::find(gone.begin(), gone.end(), c.FolderId) != gone.end(); });
    }
    GenCard* Card(std::int32_t id)
    {
        for (GenCard& c : Cards)
            if (c.Card.CardId == id)
                return &c;
        return nullptr;
    }
    void AddCard(std::int32_t folderId, std::int32_t id, const QString& question, const QString& answer,
                 std::uint8_t state = 0)
    {
        GenCard c;
        c.FolderId = folderId;
        c.Card.CardId = id;
        c.Card.Question = question;
        c.Card.Answer = answer;
        c.Card.LearningState = state;
        c.Card.QuestionLanguage = Language2;
        c.Card.AnswerLanguage = Language1;
        Cards.push_back(c);
    }
};

// The state of both sides right after a sync: `folders` folders (ids 1..n,
// names "F<id>") and `cards` cards (ids stride, 2 x stride, ...) spread over them.
GenDb BaseDatabase(std::mt19937& rng, int folders, int cards, int maxLevel = 3, int stride = 1);

// Changes one side as a user would between two syncs. `side` names its new
// texts; new folders and cards take ids above the last-sync ids, so both sides
// use the same new numbers.
void ChangeSide(GenDb& db, std::mt19937& rng, const QString& side, int newFolders, int newCards,
                double changeRate = 0.15);

// Answers from queues; a question without a queued answer gets one made from its
// content, so two merges that ask the same things get the same answers. Every
// question is written to Log.
class ScriptedQuestions : public TSyncQuestions {
public:
    struct CardAnswer {
        bool Ok = true;
        TSyncCardChoice::Side Chosen = TSyncCardChoice::Side::Pc;
        QString Question, Answer; // empty: the chosen side's texts
        std::uint8_t LearningState = 0;
    };
    std::deque<int> Stamps, Names, Folders;
    std::deque<CardAnswer> Cards;
    QStringList Log;

    int StampMismatch(const QString& pcName) override;
    int DatabaseName(const QString& pcName, const QString& phoneName) override;
    int FolderName(const QString& pcName, const QString& phoneName, const QString& location) override;
    bool CardContent(const TVocabulary& first, const TVocabulary& phone, const QString& location, bool textConflict,
                     bool stateConflict, TSyncCardChoice& choice) override;
};
