// The files the imports read (a word list, an exported collection, a text
// export): one too large to take on the GUI thread, or something that is no
// file at all, is refused with its reason, imports nothing and holds nothing up.
#include "MenuClicks.h"
#include "RunningProgram.h"

#include "app/imports/importPrubeh.h"
#include "app/imports/uPajcovac.h"
#include "common/Exceptions.h"
#include "store/ImportText.h"

#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>

#include <functional>

namespace {

class ImportFiles : public RunningProgram {
protected:
    // The word-list form, opened from the Edit menu as a user opens it.
    Tpajcovat* WordListForm()
    {
        FEditor->NastavVzhled(TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        FMain->Editace1->popup(QPoint(0, 0));
        QApplication::processEvents();
        FMain->Editace1->hide();
        FMain->MenuImport->trigger();
        return pajcovat;
    }
};

TEST_F(ImportFiles, AFileTooLargeOrNoFileAtAllIsRefusedWithItsReason)
{
    OpenDatabase();
    Tpajcovat* wordList = WordListForm();
    ASSERT_NE(wordList, nullptr);
    const QString source = wordList->zdroj->toPlainText();
    // What each import tells the user of a file it refuses: the word list and
    // the text export raise it to the click's handler, the collection import
    // says it itself.
    const auto raised = [](const std::function<void()>& import) {
        try {
            import();
        } catch (const EFileUnusable& e) {
            return e.message();
        }
        return QString();
    };
    const struct {
        const char* import;
        qint64 limit;
        std::function<QString(const QString&)> run;
        const char* tooLarge;
    } imports[] = {
        {"word list", kMaxWordListFileBytes,
         [&](const QString& path) {
             answers_.pushChoice(path);
             return raised([&] { wordList->ZeSouboruClick(); });
         },
         "this import takes files of up to 4 MB"},
        {"collection", kMaxCollectionFileBytes,
         [&](const QString& path) {
             answers_.pushChoice(path);
             const std::size_t before = answers_.asked().size();
             EXPECT_TRUE(ClickMenuItem(FMain, FMain->Supermemo1));
             return answers_.asked().size() > before ? answers_.asked().back().text : QString();
         },
         "this import takes files of up to 64 MB"},
        {"text export", kMaxTextExportFileBytes,
         [&](const QString& path) {
             answers_.pushChoice(path);
             return raised([&] { Fstrom->ImportForeignTextExport(); });
         },
         "this import takes files of up to 32 MB"},
    };
    enum Kind { TooLarge, Pipe, Folder };
    for (const auto& i : imports) {
        for (const Kind kind : {TooLarge, Pipe, Folder}) {
            SCOPED_TRACE(testing::Message() << i.import << ", kind " << kind);
            const QString path = dir_->file(QStringLiteral("import.txt"));
            std::unique_ptr<mqtest::NamedPipe> pipe;
            if (kind == TooLarge)
                mqtest::MakeSparseFile(path, i.limit + 1);
            else if (kind == Pipe)
                pipe = std::make_unique<mqtest::NamedPipe>(path);
            else
                QDir().mkdir(path);
            const char* reason = kind == TooLarge ? i.tooLarge : kind == Pipe ? "Is a named pipe" : "Is a directory";
            const QString told = i.run(path);
            EXPECT_FALSE(told.isEmpty()) << "the file was read";
            EXPECT_TRUE(told.contains(QString::fromLatin1(reason))) << told.toStdString();
            EXPECT_TRUE(told.contains(path)) << told.toStdString();
            EXPECT_EQ(DMan->CardTable.size(), 0u);
            EXPECT_EQ(Fstrom->Tree.Count(), 1);
            EXPECT_EQ(wordList->zdroj->toPlainText(), source);
            EXPECT_EQ(ShownWindow<TImport_Prubeh>(), nullptr);
            if (pipe) {
                EXPECT_FALSE(pipe->opened());
                pipe.reset();
            }
            QDir().rmdir(path);
            QFile::remove(path);
        }
    }
}

} // namespace
