#pragma once

#include "UDmanTestSupport.h"

#include "common/Days.h"
#include "common/EventPump.h"
#include "store/UDman.h"
#include "store/UZkouseni.h"

#include <QStringList>

#include <gtest/gtest.h>

// A card for the tests: question and answer are its label.
struct CardData {
    QString label;
    TBranchPath path{};
    int state = 0;
    int level = 0;
    int due = 0;
    int tested = 0;
    int last = 0;
};

// A card store installed as the open database, an engine over it, and the clock
// fixed at noon of day 46000 (an even day number).
class EngineTest : public ::testing::Test {
protected:
    static constexpr int kToday = 46000;

    void SetUp() override
    {
        DMan = &store;
        engine.SetStore(&store);
        TestSelectionChanged = 0;
        TestBuildRunning = 0;
    }
    void TearDown() override
    {
        DMan = nullptr;
        mq::SetProcessMessagesHook({});
        TestSelectionChanged = 0;
        TestBuildRunning = 0;
    }

    // Adds a card whose question and answer are its label; returns its index.
    int Add(const CardData& d)
    {
        TVocabulary c;
        c.Question = d.label;
        c.Answer = d.label;
        c.BranchPath = d.path;
        c.LearningState = static_cast<std::uint8_t>(d.state);
        const int i = store.AddWord(c);
        TVocabulary& t = store.CardTable[static_cast<std::size_t>(i)];
        t.KnowledgeLevel = d.level;
        t.DueDay = d.due;
        t.TimesTested = d.tested;
        t.LastTestDay = d.last;
        return i;
    }

    // Cards "A", "B", ... in folder 1, all of the same data otherwise.
    void AddLettered(int count, CardData data = CardData())
    {
        for (int i = 0; i < count; ++i) {
            data.label = QString(QChar(u'A' + i));
            if (data.path == TBranchPath{})
                data.path = Path({1});
            Add(data);
        }
    }

    // The queue's questions, front first.
    QString Labels()
    {
        QStringList l;
        for (const auto& e : engine.Queue())
            l << e.card.Question;
        return l.join(QLatin1Char(' '));
    }

    QString TableLabels() const
    {
        QStringList l;
        for (const auto& c : store.CardTable)
            l << c.Question;
        return l.join(QLatin1Char(' '));
    }

    // Every card of the table, in table order.
    void QueueAllInOrder()
    {
        std::uint8_t cap = 0;
        engine.StartTest(kModeAllCards, 0, 0, 0, 0, {Path({})}, 1, 0, cap);
    }

    TDMan store;
    TZkouseni engine;
    mq::ScopedClock clock{kToday + 0.5};
};
