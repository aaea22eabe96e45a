#pragma once

// The program's state that outlives a run and belongs to no database, as the
// state store (TReklama) holds it and its two files (ReklamaFile) keep it.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// One advertisement or poll received from the server, with the user's answer.
struct rReklamaVSouboru {
    std::int64_t Id = 0;          // assigned by the server
    std::int32_t DayAnswered = 0; // day number; 0 = still pending
    std::int32_t Value32 = 0;     // 2000000 in the built-in advertisements
    std::int32_t AnswerValue = 0;
    std::uint8_t Answer = 0;
    std::uint8_t Choice = 0;
    std::uint8_t Further = 0;
    std::uint8_t OptionCount = 0; // 0..7: how many of Options are used
    std::array<QString, 3> Texts;
    std::array<QString, 7> Options;

    bool operator==(const rReklamaVSouboru&) const = default;
};

// Everything the two files keep, with the limits the reader holds them to.
struct TReklamaState {
    static constexpr int kMaxItems = 255;      // the server exchange counts items in a byte
    static constexpr int kMaxTextUnits = 8000; // the terminator included
    static constexpr int kMaxGradeLogUnits = 9000;
    static constexpr int kMaxNumbers = 100000;
    static constexpr int kMaxSyncedNames = 10000;
    static constexpr int kMaxOptions = 7; // options of one advertisement or poll

    std::uint8_t AdsEnabled = 0;
    std::uint8_t AdFrequency = 0; // ads every 2 x frequency runs; 0 counts as 2
    std::int64_t AdTimeStamp = 0;
    std::int64_t PollTimeStamp = 0;
    std::int64_t ServerStamp = 0;
    QString Text0; // kept for the server client and the word-list import
    std::uint8_t FlagA = 0;
    std::uint8_t FlagB = 0;
    QString Text1;
    QString Text2;
    QString Text3;
    std::uint8_t WelcomeBoard = 0;
    std::vector<std::uint32_t> NumberList;
    std::uint32_t Value1 = 0; // 1 once the folder tree's popup menu was opened
    std::uint32_t Value2 = 0; // the client number
    std::uint32_t Value3 = 0; // 1: the catalogue window closes after a download
    std::uint32_t CatalogueLeft = 0;
    std::uint32_t CatalogueTop = 0;
    std::uint32_t CatalogueHeight = 0;
    std::uint32_t CatalogueWidth = 0;
    std::uint32_t Counter1 = 0; // program starts
    std::uint32_t Counter2 = 0; // usage counters of CountUsage: 2 to 5
    std::uint32_t Counter3 = 0;
    std::uint32_t Counter4 = 0;
    std::uint32_t Counter5 = 0;
    std::uint32_t Counter6 = 0;
    std::uint32_t Counter7 = 0;  // mouse presses in the folder tree
    std::uint32_t Counter8 = 0;  // daily-practice starts
    std::uint32_t Counter9 = 0;  // test starts
    std::uint32_t Counter10 = 0; // resets of the ad lists
    QString GradeLog;            // "A", "B" or "C" per self-grade
    std::uint32_t GradeSum1 = 0;
    std::uint32_t GradeSum2 = 0;
    std::uint32_t GradeSum3 = 0;
    std::uint8_t ByteC = 0;
    std::int64_t CheckValue = 0;
    std::uint8_t PictureBoard1 = 0;
    std::uint8_t PictureBoard2 = 0;
    std::int32_t RunCounter = 0;
    std::vector<rReklamaVSouboru> Ads;
    std::vector<rReklamaVSouboru> Polls;
    QStringList SyncedNames;
};
