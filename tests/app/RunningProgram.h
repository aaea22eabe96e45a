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
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

class RunningProgram : public ::testing::Test {
protected:
    static constexpr int kEnglish = 0;
    static constexpr int kFrench = 2;

    void SetUp() override
    {
        mq::SetHotKeyDisplay(QString());
        dir_ = std::make_unique<mqtest::TempWorkDir>();
        CreateProgramObjects();
        CreateProgramForms();
        FMain->show();
        QApplication::processEvents();
        DismissWelcomeBoard();
    }

    void TearDown() override
    {
        FreeProgramForms();
        FreeProgramObjects();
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
};
