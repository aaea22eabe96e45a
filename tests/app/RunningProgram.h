#pragma once

// The whole program started in a fresh working folder, with a database open in
// memory: one top-level folder "Folder", languages English (1) and French (2).
#include "ShownWindows.h"
#include "app/editor/EditorSeams.h"
#include "app/editor/UEditor.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "common/Random.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UZkouseni.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

class RunningProgram : public ::testing::Test {
protected:
    static constexpr int kEnglish = 0;
    static constexpr int kFrench = 2;

    // The program starts in a fresh working folder; a fixture that prepares
    // files or stand-ins of the outside world first says so and calls Start().
    explicit RunningProgram(bool startAtSetUp = true) : startAtSetUp_(startAtSetUp) {}

    void SetUp() override
    {
        mq::SetHotKeyDisplay(QString());
        dir_ = std::make_unique<mqtest::TempWorkDir>();
        if (startAtSetUp_)
            Start();
    }

    void TearDown() override
    {
        Stop();
        ForgetTheOutsideWorld();
        dir_.reset(); // the working folder the test found comes back
    }

    // How a test starts the program: as a user does (the main window shown,
    // the welcome board read), leaving the welcome board to the test, or with
    // every form hidden (a test of one form, which shows it itself).
    enum class StartAs { User, WelcomeBoardUp, FormsHidden };
    static void Start(StartAs how = StartAs::User)
    {
        CreateProgramObjects();
        CreateProgramForms();
        if (how == StartAs::FormsHidden)
            return;
        FMain->show();
        QApplication::processEvents();
        if (how == StartAs::User)
            DismissWelcomeBoard();
    }

    static void Stop()
    {
        if (!FMain)
            return;
        FreeProgramForms();
        FreeProgramObjects();
    }

    // What a test may have put in the place of the outside world goes, and so
    // do windows a test made itself: the next test starts as the first did.
    static void ForgetTheOutsideWorld()
    {
        mq::SetProcessMessagesHook(nullptr);
        mq::SetRandomSource({});
        TestSelectionChanged = 0;
        DeleteLeftoverWindows();
    }

    void OpenDatabase()
    {
        DatabaseOpen = 1;
        DMan->Header.Language1 = kEnglish;
        DMan->Header.Language2 = kFrench;
        Fstrom->Tree.NewRootBranch(QStringLiteral("Folder"));
    }

    // The skin's pictures in the working folder, as scripts/run puts them.
    void InstallPicture(const QString& relative) const
    {
        QFile picture(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/") + relative);
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << relative.toStdString();
        dir_->write(relative, picture.readAll());
    }

    static TBranchPath Path(std::initializer_list<int> bytes)
    {
        TBranchPath p{};
        std::size_t i = 0;
        for (int b : bytes)
            p[i++] = static_cast<std::uint8_t>(b);
        return p;
    }

    bool Asked(const QString& text) const
    {
        for (const mq::MessageRequest& r : answers_.asked())
            if (r.text == text)
                return true;
        return false;
    }

    std::unique_ptr<mqtest::TempWorkDir> dir_;
    mq::PreparedAnswers answers_;
    mqtest::ProgramEnd end_;

private:
    bool startAtSetUp_;
};
