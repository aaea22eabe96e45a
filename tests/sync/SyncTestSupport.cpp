/*
 * Builds the random database pairs and the scripted dialog answers used by the merge tests.
 * BaseDatabase makes the shared state right after a sync. ChangeSide then edits one copy the way a
 * user would: it renames and deletes folders, adds new ones, moves a subtree, and edits, moves,
 * deletes and adds cards. Callers copy the base once for each side and run ChangeSide on each copy
 * with the same generator. ScriptedQuestions pops queued answers, and when a queue is empty it
 * derives an answer from the question's content, so two merges that ask alike get alike answers.
 */
#include "SyncTestSupport.h"

namespace {

// Uniform integer in 0..n-1; n must be at least 1, which is why callers guard or add one.
int Draw(std::mt19937& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
bool Chance(std::mt19937& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

// Only the id, texts, learning state and languages go into the log. A log comparison therefore
// catches differences in these fields but not in due days or test counts.
QString Describe(const TVocabulary& c)
{
    return QStringLiteral("[%1 %2/%3 s%4 l%5/%6]")
        .arg(c.CardId)
        .arg(c.Question, c.Answer)
        .arg(c.LearningState)
        .arg(c.QuestionLanguage)
        .arg(c.AnswerLanguage);
}

} // namespace

GenDb BaseDatabase(std::mt19937& rng, int folders, int cards, int maxLevel, int stride)
{
    GenDb db;
    int previous = 0;
    for (int i = 1; i <= folders; ++i) {
        GenFolder f;
        f.Id = i;
        f.Name = QStringLiteral("F%1").arg(i);
        f.Value = static_cast<std::uint16_t>(Draw(rng, 3));
        // A folder goes at most one level deeper than the one before it, so the display order
        // always forms a valid tree. For example, previous 2 and maxLevel 3 draws from 0..3, and
        // previous 3 also draws from 0..3.
        f.Level = i == 1 ? 0 : Draw(rng, std::min(previous + 1, maxLevel) + 1);
        previous = f.Level;
        db.Folders.push_back(f);
    }
    for (int n = 1; n <= cards; ++n) {
        // With stride 100003 the ids are 100003, 200006, and so on, giving the sparse ids a
        // database edited elsewhere may have.
        const int id = n * stride;
        // With no folders a card gets folder 0, which Store turns into a path that no folder has.
        db.AddCard(folders > 0 ? 1 + Draw(rng, folders) : 0, id, QStringLiteral("q%1").arg(id),
                   QStringLiteral("a%1").arg(id), static_cast<std::uint8_t>(Draw(rng, 4)));
        TVocabulary& c = db.Cards.back().Card;
        c.DueDay = 40000 + Draw(rng, 50);
        c.KnowledgeLevel = Draw(rng, 100);
        c.TimesTested = Draw(rng, 9);
        c.LastTestDay = 40000 + Draw(rng, 50);
    }
    // The last-sync markers equal the highest ids in use, so anything either side adds afterwards
    // counts as new.
    db.LastSyncCardId = cards * stride;
    db.TreeMaxId = folders;
    db.TreeLastSync = folders;
    return db;
}

void ChangeSide(GenDb& db, std::mt19937& rng, const QString& side, int newFolders, int newCards, double changeRate)
{
    for (GenFolder& f : db.Folders) {
        if (Chance(rng, changeRate)) {
            f.Renamed = 1;
            f.Name = Chance(rng, 0.5) ? QStringLiteral("R%1").arg(f.Id) : QStringLiteral("R%1-%2").arg(f.Id).arg(side);
        }
    }
    // Only folders that existed at the last sync are deleted. The index check skips folders that
    // already went with a deleted parent.
    for (std::int32_t id = 1; id <= db.TreeLastSync; ++id) {
        if (db.IndexOfFolder(id) >= 0 && Chance(rng, changeRate / 2))
            db.DeleteFolder(id);
    }
    for (int k = 1; k <= newFolders; ++k) {
        const std::int32_t parent = db.Folders.empty() || Chance(rng, 0.3)
            ? 0
            : db.Folders[static_cast<std::size_t>(Draw(rng, static_cast<int>(db.Folders.size())))].Id;
        // The same ids TreeLastSync+k are handed out on both sides, which tests id clashes. A
        // folder whose chosen parent is already at the deepest level is skipped, leaving its id
        // unused.
        const int p = parent == 0 ? -1 : db.IndexOfFolder(parent);
        if (p >= 0 && db.Folders[static_cast<std::size_t>(p)].Level >= kMaxBranchLevel)
            continue;
        db.AddFolder(parent, db.TreeLastSync + k, QStringLiteral("N%1-%2").arg(db.TreeLastSync + k).arg(side));
    }
    // Now and then a whole old folder moves under another one.
    if (!db.Folders.empty() && Chance(rng, changeRate)) {
        // The block is cut out before a target is drawn, so it can never land inside itself. A
        // target of -1 means top level, appended at the end.
        const int from = Draw(rng, static_cast<int>(db.Folders.size()));
        const int end = db.SubtreeEnd(from);
        std::vector<GenFolder> block(db.Folders.begin() + from, db.Folders.begin() + end);
        db.Folders.erase(db.Folders.begin() + from, db.Folders.begin() + end);
        // height is how many levels the block spans below its own root. For levels 2,3,3 it is 1.
        int height = 0;
        for (const GenFolder& f : block)
            height = std::max(height, f.Level - block[0].Level);
        const int to = db.Folders.empty() ? -1 : Draw(rng, static_cast<int>(db.Folders.size()) + 1) - 1;
        const int newLevel = to < 0 ? 0 : db.Folders[static_cast<std::size_t>(to)].Level + 1;
        const int at = to < 0 ? static_cast<int>(db.Folders.size()) : db.SubtreeEnd(to);
        // If the moved block would go past the depth limit, it is put back where it was,
        // unchanged.
        if (newLevel + height > kMaxBranchLevel) {
            db.Folders.insert(db.Folders.begin() + from, block.begin(), block.end());
        } else {
            // Every folder in the block shifts by the same amount. A root at level 2 moved to
            // level 0 takes its level-3 child to level 1.
            const int shift = newLevel - block[0].Level;
            for (GenFolder& f : block)
                f.Level += shift;
            db.Folders.insert(db.Folders.begin() + at, block.begin(), block.end());
        }
    }
    // Returns 0 when no folders are left, and 0 becomes the path no folder has.
    auto randomFolder = [&] {
        return db.Folders.empty()
            ? 0
            : db.Folders[static_cast<std::size_t>(Draw(rng, static_cast<int>(db.Folders.size())))].Id;
    };
    // The index only advances when no erase happened, so no card is skipped after a deletion.
    for (std::size_t i = 0; i < db.Cards.size();) {
        TVocabulary& c = db.Cards[i].Card;
        if (Chance(rng, changeRate / 3)) {
            db.Cards.erase(db.Cards.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (Chance(rng, changeRate)) {
            c.LearningState = static_cast<std::uint8_t>(Draw(rng, 4));
            c.DueDay += Draw(rng, 10);
            c.TimesTested += 1;
            // StateChanged and TextsChanged are the flags the merge reads as changed since the
            // last sync.
            c.StateChanged = 1;
        }
        if (Chance(rng, changeRate)) {
            // About 30% of text edits use the same text on both sides ("q<id>!"), so identical
            // edits that need no question come up.
            const bool same = Chance(rng, 0.3);
            c.Question = same ? QStringLiteral("q%1!").arg(c.CardId) : QStringLiteral("q%1-%2").arg(c.CardId).arg(side);
            if (Chance(rng, 0.2))
                c.QuestionLanguage = static_cast<std::uint16_t>(Draw(rng, 3));
            c.TextsChanged = 1;
        }
        if (Chance(rng, changeRate / 3))
            db.Cards[i].FolderId = randomFolder();
        ++i;
    }
    for (int k = 1; k <= newCards; ++k) {
        // New card ids LastSyncCardId+k are the same numbers on both sides, while the texts name
        // the side.
        db.AddCard(randomFolder(), db.LastSyncCardId + k, QStringLiteral("n%1-%2").arg(k).arg(side),
                   QStringLiteral("m%1").arg(k), static_cast<std::uint8_t>(Draw(rng, 2)));
    }
}

int ScriptedQuestions::StampMismatch(const QString& pcName)
{
    Log << QStringLiteral("stamp %1").arg(pcName);
    // With nothing queued, the first choice, 1, is answered.
    if (Stamps.empty())
        return 1;
    const int a = Stamps.front();
    Stamps.pop_front();
    return a;
}

int ScriptedQuestions::DatabaseName(const QString& pcName, const QString& phoneName)
{
    Log << QStringLiteral("name %1 | %2").arg(pcName, phoneName);
    if (Names.empty())
        return 1;
    const int a = Names.front();
    Names.pop_front();
    return a;
}

int ScriptedQuestions::FolderName(const QString& pcName, const QString& phoneName, const QString& location)
{
    Log << QStringLiteral("folder %1 | %2 @ %3").arg(pcName, phoneName, location);
    // The fallback answer is 1 or 2 from a hash of both names, so the same pair of names gets the
    // same answer.
    if (Folders.empty())
        return 1 + static_cast<int>(qHash(pcName + phoneName) % 2);
    const int a = Folders.front();
    Folders.pop_front();
    return a;
}

bool ScriptedQuestions::CardContent(const TVocabulary& first, const TVocabulary& phone, const QString& location,
                                    bool textConflict, bool stateConflict, TSyncCardChoice& choice)
{
    Log << QStringLiteral("card %1 %2 @ %3 t%4 s%5")
               .arg(Describe(first), Describe(phone), location)
               .arg(textConflict)
               .arg(stateConflict);
    CardAnswer a;
    if (!Cards.empty()) {
        a = Cards.front();
        Cards.pop_front();
    } else {
        // The fallback answer follows from the card id. Multiples of 7 close the dialog. A text
        // conflict picks the phone for even ids and the PC for odd ones. Multiples of 5 get an
        // edited question, and multiples of 3 get state 1. Id 10, for example, picks the phone,
        // becomes "edited 10" and gets state 0.
        const std::int32_t h = first.CardId;
        a.Ok = h % 7 != 0;
        a.Chosen = textConflict ? (h % 2 == 0 ? TSyncCardChoice::Side::Phone : TSyncCardChoice::Side::Pc)
                                : TSyncCardChoice::Side::None;
        if (h % 5 == 0)
            a.Question = QStringLiteral("edited %1").arg(h);
        a.LearningState = static_cast<std::uint8_t>(h % 3 == 0 ? 1 : 0);
    }
    if (!a.Ok)
        return false;
    // Side::None and Side::Pc both take their texts from the first card.
    const TVocabulary& picked = a.Chosen == TSyncCardChoice::Side::Phone ? phone : first;
    choice.Question = a.Question.isEmpty() ? picked.Question : a.Question;
    choice.Answer = a.Answer.isEmpty() ? picked.Answer : a.Answer;
    choice.LearningState = a.LearningState;
    choice.Chosen = a.Chosen;
    return true;
}
