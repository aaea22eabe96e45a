#include "store/CollectionImport.h"

#include "common/Arith.h"
#include "store/uloc.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr char16_t kPilcrow = 0x00B6;

// The digits of one reference: more could only name a code beyond Unicode.
constexpr int kMaxEntityDigits = 7;

// The tags of the scan, their lengths known when compiling.
constexpr QStringView kElement = u"<SuperMemoElement>";
constexpr QStringView kElementEnd = u"</SuperMemoElement>";
constexpr QStringView kTitle = u"<Title>";
constexpr QStringView kTitleEnd = u"</Title>";
constexpr QStringView kType = u"<Type>";
constexpr QStringView kTypeEnd = u"</Type>";
constexpr QStringView kQuestion = u"<Question>";
constexpr QStringView kQuestionEnd = u"</Question>";
constexpr QStringView kAnswer = u"<Answer>";
constexpr QStringView kAnswerEnd = u"</Answer>";
constexpr QStringView kTopic = u"Topic";
constexpr QStringView kItem = u"Item";

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "&amp;#" + digits + ";", matched against the text as it is written out, so
// that a broken sequence never removes anything but itself.
class EntityDecoder {
public:
    // Called after `c` was written at out[n - 1]; may shorten n.
    void Feed(QChar c, char16_t* out, qsizetype& n)
    {
        static constexpr char16_t kLead[] = u"&amp;#";
        constexpr int kLeadLength = 6;
        if (state_ < kLeadLength) {
            if (c == kLead[state_]) {
                if (state_ == 0)
                    start_ = n - 1;
                ++state_;
            } else {
                Restart(c, n);
            }
            return;
        }
        if (IsDigit(c) && digits_ < kMaxEntityDigits) {
            value_ = value_ * 10 + (c.unicode() - u'0');
            ++digits_;
            return;
        }
        if (c == u';' && digits_ > 0 && Valid(value_)) {
            // The reference is at least eight units long, room for a pair.
            n = start_;
            if (value_ > 0xFFFF) {
                out[n++] = QChar::highSurrogate(value_);
                out[n++] = QChar::lowSurrogate(value_);
            } else {
                out[n++] = static_cast<char16_t>(value_);
            }
            Reset();
            return;
        }
        Restart(c, n);
    }
    void Reset()
    {
        state_ = 0;
        digits_ = 0;
        value_ = 0;
    }

private:
    static bool Valid(std::uint32_t code)
    {
        return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    }
    void Restart(QChar c, qsizetype n)
    {
        Reset();
        if (c == u'&') {
            state_ = 1;
            start_ = n - 1;
        }
    }
    int state_ = 0;
    int digits_ = 0;
    std::uint32_t value_ = 0;
    qsizetype start_ = 0;
};

// A folder the scan can put cards into: one of the tree's nodes, or one it made.
struct Folder {
    bool made = false;
    int index = -1; // node of the tree, or entry of the made folders
};

struct MadeFolder {
    Folder parent; // index -1: top level
    int level = 0;
    QString name;
    TBranchPath path{};
    int record = 0;
};

class Scanner {
public:
    Scanner(const QString& text, TFolderTree& tree, TDMan& store, const TBranchPath& selectedPath,
            const std::function<void(int)>& progress)
        : t_(text), tree_(tree), store_(store), selectedPath_(selectedPath), progress_(progress)
    {
    }

    TCollectionImportResult Run()
    {
        const qsizetype n = t_.size();
        // Room for every card at once: a large collection is not copied over
        // and over while the table grows.
        store_.CardTable.reserve(store_.CardTable.size() + static_cast<std::size_t>(t_.count(kAnswer)));
        qsizetype pos = 0;
        while (pos < n) {
            Report(pos);
            if (t_[pos] != u'<') {
                pos = t_.indexOf(u'<', pos);
                if (pos < 0)
                    break;
                continue;
            }
            if (!Step(pos))
                break;
        }
        Finish();
        if (progress_)
            progress_(100);
        return result_;
    }

private:
    // One position holding '<': a tag of ours is handled and the scan goes on
    // right after what it consumed; anything else moves one character on.
    // False when a read ran to the end of the text.
    bool Step(qsizetype& pos)
    {
        // Most '<' begin none of our tags; the character after it tells.
        const QChar second = pos + 1 < t_.size() ? t_[pos + 1] : QChar();
        if (second != u'S' && second != u'T' && second != u'Q' && second != u'A' && second != u'/') {
            ++pos;
            return true;
        }
        if (Match(kElement, pos)) {
            ++elementsSeen_;
            return true;
        }
        if (elementsSeen_ >= 0 && Match(kTitle, pos))
            return ReadUntil(kTitleEnd, pos, title_);
        if (elementsSeen_ >= 0 && Match(kType, pos)) {
            const bool more = ReadUntil(kTypeEnd, pos, type_);
            if (type_ == kTopic)
                OpenTopic();
            else if (type_ == kItem)
                isItem_ = true;
            return more;
        }
        if (elementsSeen_ >= 0 && isItem_ && Match(kQuestion, pos)) {
            QStringView raw;
            const bool more = ReadUntil(kQuestionEnd, pos, raw);
            question_ = CleanCollectionText(raw);
            questionPending_ = true;
            return more;
        }
        if (questionPending_ && elementsSeen_ >= 0 && isItem_ && Match(kAnswer, pos)) {
            questionPending_ = false;
            QStringView raw;
            const bool more = ReadUntil(kAnswerEnd, pos, raw);
            AddCard(CleanCollectionText(raw));
            return more;
        }
        if (Match(kElementEnd, pos)) {
            CloseElement();
            return true;
        }
        ++pos;
        return true;
    }

    bool Match(QStringView tag, qsizetype& pos) const
    {
        if (t_.size() - pos < tag.size() || !std::equal(tag.begin(), tag.end(), t_.begin() + pos))
            return false;
        pos += tag.size();
        return true;
    }

    // The text up to the end tag; the scan goes on at the end tag. Without an
    // end tag the rest of the text is read and the scan ends.
    bool ReadUntil(QStringView endTag, qsizetype& pos, QStringView& value) const
    {
        const qsizetype end = t_.indexOf(endTag, pos);
        if (end < 0) {
            value = t_.mid(pos);
            pos = t_.size();
            return false;
        }
        value = t_.mid(pos, end - pos);
        pos = end;
        return true;
    }

    bool ReadUntil(QStringView endTag, qsizetype& pos, QString& value) const
    {
        QStringView view;
        const bool more = ReadUntil(endTag, pos, view);
        value = view.toString();
        return more;
    }

    void OpenTopic()
    {
        ++topicDepth_;
        isItem_ = false;
        const bool child = elementsSeen_ > 0 && current_.index >= 0;
        const Folder parent = child ? current_ : Folder{};
        const int level = child ? Level(parent) + 1 : 0;
        if (level > kMaxBranchLevel || ChildCount(parent) >= kMaxBranchChildren) {
            ++result_.Overflow;
            open_.push_back(current_);
            return;
        }
        MadeFolder f;
        f.parent = parent;
        f.level = level;
        f.name = title_.isEmpty() ? UiTexts::NewFolderName : title_.left(kMaxBranchNameLength);
        f.path = parent.index >= 0 ? PathOf(parent) : TBranchPath{};
        f.path[static_cast<std::size_t>(level)] = static_cast<std::uint8_t>(++ChildCount(parent));
        f.record = static_cast<int>(tree_.BranchTable.size());
        tree_.MaxBranchId = mq::Add32(tree_.MaxBranchId, 1);
        while (tree_.MaxBranchId == kSyncBranchId1 || tree_.MaxBranchId == kSyncBranchId2)
            tree_.MaxBranchId = mq::Add32(tree_.MaxBranchId, 1);
        tree_.BranchTable.push_back(TBranchRecord{tree_.MaxBranchId, 0, 0});
        made_.push_back(std::move(f));
        current_ = Folder{true, static_cast<int>(made_.size()) - 1};
        open_.push_back(current_);
        ++result_.Folders;
    }

    void CloseElement()
    {
        if (isItem_) {
            isItem_ = false;
            return;
        }
        if (topicDepth_ > 0) {
            open_.pop_back();
            current_ = open_.back();
            --topicDepth_;
        }
    }

    void AddCard(const QString& answer)
    {
        TVocabulary card;
        card.BranchPath = current_.index >= 0 ? PathOf(current_) : selectedPath_;
        card.Question = question_;
        card.Answer = answer;
        card.QuestionLanguage = kLanguageUnset;
        card.AnswerLanguage = kLanguageUnset;
        store_.AddWord(card);
        ++result_.Cards;
    }

    int Level(const Folder& f) const { return f.made ? made_[std::size_t(f.index)].level : tree_.Node(f.index).Level; }

    TBranchPath PathOf(const Folder& f)
    {
        if (f.made)
            return made_[std::size_t(f.index)].path;
        auto it = existingPaths_.find(f.index);
        if (it == existingPaths_.end())
            it = existingPaths_.emplace(f.index, tree_.PathOf(f.index)).first;
        return it->second;
    }

    // Sub-folders so far, those the tree had and those made.
    int& ChildCount(const Folder& f)
    {
        const auto key = std::make_pair(f.made, f.index);
        auto it = childCounts_.find(key);
        if (it == childCounts_.end())
            it = childCounts_.emplace(key, f.made ? 0 : tree_.ChildCount(f.index)).first;
        return it->second;
    }

    // The made folders go into the tree in one piece: each after the sub-folders
    // its parent had, in the order they were met. Folders already there keep
    // their paths, so no card moves.
    void Finish()
    {
        if (made_.empty())
            return;
        std::map<int, std::vector<int>> underExisting;
        std::vector<std::vector<int>> underMade(made_.size());
        std::vector<int> roots;
        for (std::size_t i = 0; i < made_.size(); ++i) {
            const Folder& p = made_[i].parent;
            if (p.index < 0)
                roots.push_back(int(i));
            else if (p.made)
                underMade[std::size_t(p.index)].push_back(int(i));
            else
                underExisting[p.index].push_back(int(i));
        }
        std::vector<TTreeNode> nodes;
        nodes.reserve(std::size_t(tree_.Count()) + made_.size());
        std::vector<int> firstRoot;
        const std::function<void(int)> emitMade = [&](int i) {
            const MadeFolder& f = made_[std::size_t(i)];
            if (f.level == 0 && result_.FirstRootNode < 0)
                result_.FirstRootNode = int(nodes.size());
            nodes.push_back(TTreeNode{f.level, f.name, f.record});
            for (int c : underMade[std::size_t(i)])
                emitMade(c);
        };
        std::vector<int> openExisting; // ancestors whose subtrees are not closed yet
        const auto closeTo = [&](int level) {
            while (!openExisting.empty() && tree_.Node(openExisting.back()).Level >= level) {
                auto it = underExisting.find(openExisting.back());
                if (it != underExisting.end())
                    for (int c : it->second)
                        emitMade(c);
                openExisting.pop_back();
            }
        };
        for (int i = 0; i < tree_.Count(); ++i) {
            closeTo(tree_.Node(i).Level);
            nodes.push_back(tree_.Node(i));
            openExisting.push_back(i);
        }
        closeTo(0);
        for (int r : roots)
            emitMade(r);
        tree_.Assign(std::move(nodes), tree_.BranchTable);
    }

    void Report(qsizetype pos)
    {
        if (!progress_ || pos < nextReport_)
            return;
        nextReport_ = pos + t_.size() / 400 + 1;
        const int percent = static_cast<int>((pos * 100 + t_.size() / 2) / t_.size());
        if (percent != lastPercent_) {
            lastPercent_ = percent;
            progress_(percent);
        }
    }

    QStringView t_;
    TFolderTree& tree_;
    TDMan& store_;
    TBranchPath selectedPath_;
    const std::function<void(int)>& progress_;
    TCollectionImportResult result_;

    int elementsSeen_ = -1;
    int topicDepth_ = -1;
    Folder current_;
    std::vector<Folder> open_; // the folder each open topic made current
    QString title_;
    QString type_;
    bool isItem_ = false;
    bool questionPending_ = false;
    QString question_;
    std::vector<MadeFolder> made_;
    std::map<int, TBranchPath> existingPaths_;
    std::map<std::pair<bool, int>, int> childCounts_;
    int lastPercent_ = -1;
    qsizetype nextReport_ = 0;
};

} // namespace

QString CleanCollectionText(QStringView raw)
{
    // Nothing to strip or decode: the text as it is.
    if (!raw.contains(u'<') && !raw.contains(u'&') && !raw.contains(u'\r'))
        return raw.toString();
    // The result is never longer than the raw text.
    QString result(raw.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    qsizetype n = 0;
    bool inTag = false;
    bool crBefore = false; // the character written last was a CR
    EntityDecoder entity;
    for (const QChar c : raw) {
        if (c == u'<') {
            inTag = true;
            crBefore = false;
            continue;
        }
        if (inTag) {
            if (c == u'>')
                inTag = false;
            continue;
        }
        out[n++] = c.unicode();
        entity.Feed(c, out, n);
        if (c == u'\n' && crBefore) {
            n -= 2;
            out[n++] = kPilcrow;
            entity.Reset();
        }
        crBefore = c == u'\r';
    }
    result.truncate(n);
    return result;
}

TCollectionImportResult ImportSuperMemoXML2004(const QString& text, TFolderTree& tree, TDMan& store,
                                               const TBranchPath& selectedPath,
                                               const std::function<void(int)>& progress)
{
    return Scanner(text, tree, store, selectedPath, progress).Run();
}
