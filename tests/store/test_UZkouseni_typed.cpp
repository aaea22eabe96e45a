#include "store/UZkouseni.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedAnswer, ChecksAsTheLearnerExpects)
{
    const struct {
        const char* typed;
        const char* expected;
        int result;
    } cases[] = {
        {"dog", "dog", 1},
        {"Dog", "dog", 1},        // ASCII letters in either case
        {"Dog", "cat\r\ndog", 1}, // one line of several counts as the whole
        {"dog", "cat\ndog", 1},   // a lone LF is a line break too
        {"dog", "cat\rdog", 1},
        {"dogs", "cat\r\ndog", 4},
        {"cat\ndog", "cat\r\ndog", 1},     // the whole answer, breaks of either kind
        {"cat\n\ndog\n", "cat\r\ndog", 1}, // empty lines are no mistake
        {"", "dog", 4},                    // an empty answer is never right
        {"", "", 4},
        {"\n", "\r\n", 4},
        {"žába", "Žába", 4}, // an accented capital is another letter
        {"ŽÁBA", "Žába", 4},
        {"Žába", "Žába", 1},
        {" ... ", "dog", 4}, // the box's prompt, not touched
        {"dog ", "dog", 4},  // a blank is typed, and wrong
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TZkouseni::CheckTypedAnswer(QString::fromUtf8(c.typed), QString::fromUtf8(c.expected)), c.result);
    }
}

TEST(TypedAnswer, SplitLinesLeavesOutEmptyLines)
{
    EXPECT_EQ(TZkouseni::SplitLines(QStringLiteral("a\r\n\r\nb\rc\n")), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(TZkouseni::SplitLines(QString()).isEmpty());
}

} // namespace
