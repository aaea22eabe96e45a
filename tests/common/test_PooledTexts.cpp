#include "common/LeFields.h"
#include "common/PooledTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace mq;

namespace {

QByteArray Le(const QString& s) { return ToUtf16Le(s); }

QString Pooled(PooledTexts& pool, const QString& s)
{
    const QByteArray b = Le(s);
    return pool.FromUtf16Le(b.constData(), s.size());
}

// Texts that share one block, the pool still open or already gone.
struct Neighbours {
    std::optional<PooledTexts> pool{std::in_place};
    std::vector<QString> texts;
    Neighbours()
    {
        for (const char* s : {"alpha", "beta", "gamma", "delta"})
            texts.push_back(Pooled(*pool, QString::fromLatin1(s)));
    }
};

} // namespace

TEST(PooledTexts, ATextIsTheSameStringFromUtf16LeMakes)
{
    PooledTexts pool;
    for (const QString& s : {QString(), QStringLiteral("a"), QStringLiteral("Žluťoučký kůň"),
                             QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("\U0001F600 \u00B6 end")}) {
        const QByteArray b = Le(s);
        const QString pooled = pool.FromUtf16Le(b.constData(), s.size());
        const QString plain = FromUtf16Le(b.constData(), s.size());
        EXPECT_EQ(pooled, plain);
        EXPECT_EQ(pooled.size(), plain.size());
        EXPECT_EQ(pooled.isNull(), plain.isNull());
        // Handed out as a zero-terminated string, as every QString is.
        EXPECT_EQ(pooled.utf16()[pooled.size()], 0);
    }
}

// Every way a text can change leaves its neighbours in the block alone,
// whether the pool is still open, closed, or the text is the block's last.
TEST(PooledTexts, ChangingATextNeverChangesAnother)
{
    const std::vector<std::pair<const char*, std::function<void(QString&)>>> changes = {
        {"append", [](QString& s) { s.append(QStringLiteral("-and-a-much-longer-tail")); }},
        {"write a unit", [](QString& s) { s.data()[0] = u'X'; }},
        {"replace", [](QString& s) { s.replace(QLatin1Char('a'), QStringLiteral("AAAA")); }},
        {"truncate and add",
         [](QString& s) {
             s.truncate(1);
             s.append(QChar(0));
         }},
        {"insert at front", [](QString& s) { s.prepend(QStringLiteral("front ")); }},
        {"clear", [](QString& s) { s.clear(); }},
    };
    for (const auto& [name, change] : changes) {
        for (const int situation : {0, 1, 2}) {
            SCOPED_TRACE(std::string(name) + " situation " + std::to_string(situation));
            Neighbours n;
            const std::vector<QString> before(n.texts.begin(), n.texts.end());
            QString expected = before[1];
            change(expected);
            expected.detach();
            if (situation >= 1)
                n.pool.reset();
            if (situation == 2) {
                // Only the changed text holds the block: it may change in place.
                n.texts[0].clear();
                n.texts[2].clear();
                n.texts[3].clear();
            }
            change(n.texts[1]);
            EXPECT_EQ(n.texts[1], expected);
            if (situation < 2) {
                EXPECT_EQ(n.texts[0], QStringLiteral("alpha"));
                EXPECT_EQ(n.texts[2], QStringLiteral("gamma"));
                EXPECT_EQ(n.texts[3], QStringLiteral("delta"));
            }
        }
    }
}

// A copy kept elsewhere (a test queue's) outlives the table and the pool;
// the sanitizer build would report a block freed too early or never.
TEST(PooledTexts, CopiesOutliveThePoolAndTheTable)
{
    QString kept;
    {
        auto table = std::make_unique<std::vector<QString>>();
        PooledTexts pool;
        for (int i = 0; i < 3 * PooledTexts::kBlockUnits / 8; ++i)
            table->push_back(Pooled(pool, QStringLiteral("card %1").arg(i)));
        kept = (*table)[5000];
        table.reset();
    }
    EXPECT_EQ(kept, QStringLiteral("card 5000"));
}

TEST(PooledTexts, TextsCrossBlocksAndALongTextGetsItsOwn)
{
    PooledTexts pool;
    std::vector<QString> texts, expected;
    for (int i = 0; i < 5000; ++i) {
        const int units = i % 97 == 0 ? PooledTexts::kBlockUnits + i : 1 + i % 40;
        expected.push_back(QString(units, QChar(char16_t(u'a' + i % 26))));
        texts.push_back(Pooled(pool, expected.back()));
    }
    EXPECT_EQ(texts, expected);
}
