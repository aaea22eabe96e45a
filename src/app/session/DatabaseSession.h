#pragma once

// The open database as the forms see it: whether one is open, its files and
// name, its languages, its due count, the folder selected in the tree, its
// dictionaries and the test being built from it. Every change is announced;
// forms read what they show from here when it is announced and keep no copy.
// The store's own facts (DatabaseOpen, DatabasePath, the card store and the
// tree) stay where the store keeps them: this object reads them, and the
// forms change them only through it.
#include "store/DictionaryLoader.h"
#include "store/UFolderTree.h"
#include "store/dicload.h"

#include <QObject>
#include <QString>

#include <memory>

// The one copy of each dictionary of the open database's pair, which the
// dictionary pop-up searches. They are read off the GUI thread after the open
// and arrive here when both are read.
struct TDictionaries {
    std::unique_ptr<TDicLoad> Forward;
    std::unique_ptr<TDicLoad> Reverse;
    quint8 Loaded = 0;
    quint8 Loading = 0; // 1 from the open until the pair is handed over
    int SourceLanguage = -1;
    // 1 when language 1 is not English and English has a dictionary for
    // language 2; the dictionary pop-up reads it.
    quint8 Cross = 0;
};

class TDatabaseSession : public QObject {
    Q_OBJECT
public:
    TDatabaseSession();
    ~TDatabaseSession() override;

    bool IsOpen() const { return DatabaseOpen == 1; }
    // The absolute folder every database of the program lives in.
    static QString Folder();
    // The open database's folder and base name, without extension.
    const QString& BasePath() const { return DatabasePath; }
    const QString& CurrentDatabaseName() const { return name_; }
    int Language1() const;
    int Language2() const;
    // Worked out from the card store each time: it can never lag behind it.
    int DueCount() const;

    const TBranchPath& CurrentBranchPath() const { return branch_; }
    // The tree's selection; the card list and the status bar follow it.
    void SelectFolder(const TBranchPath& path);

    // Set once a database was created, opened or merged; never cleared.
    quint8 DatabaseChosenFlag() const { return chosen_; }
    void MarkChosen() { chosen_ = 1; }
    // Set at each open attempt, cleared by a failed one.
    quint8 DatabaseOpenedOnce() const { return openedOnce_; }

    TDictionaries& Dictionaries() { return dictionaries_; }
    TDictionaryLoader* DictionaryLoader() const { return loader_; }
    // Reads the dictionaries of the open database's language pair off the GUI thread.
    void LoadDictionaries();

    // The test being built from the folders picked on the pick screen: its
    // state, the cards it queued and whether the picked folders held cards at
    // all. A pick started afresh, a close or an open forgets the last build.
    bool TestBuilding() const { return testBuilding_; }
    int QueuedCards() const { return queued_; }
    bool TestCardsFound() const { return cardsFound_; }
    void BeginTestBuild();
    void FinishTestBuild(int queued, bool cardsFound);
    void ResetTestBuild();

    // Opens a database of DATA/VCL/ (base name "V001"), shown under `name`,
    // saving one already open first. False when it failed: the user has been
    // told, and nothing is open.
    bool Open(const QString& base, const QString& name);
    // A new database, made in memory and written at once; a write that fails
    // raises, and nothing is left open.
    void Create(const QString& name, int language1, int language2);
    // A merged database put on the review screen by the sync.
    void OpenMerged();
    // Closes the open database, saving it first when asked to. A save that
    // fails raises before anything is let go: the user's changes stay open.
    void Close(bool save);
    // Reads the open database from its files again; false (and nothing open) when that fails.
    bool Reload();
    // The properties dialog's name and languages for the open database.
    void SetNameAndLanguages(const QString& name, int language1, int language2);
    // Cards were added, changed, graded or deleted: the figures shown follow.
    void NoteCardsChanged();
    // A database's files were given a new name (the open one keeps it too).
    void NoteRenamed(const QString& basePath, const QString& name);
    // Deletes a database's files with its backups; refuses the open one.
    bool Delete(const QString& base, const QString& name);

signals:
    // `created` tells a new database from one read from its files.
    void Opened(bool created);
    void Closed();
    void FolderSelected(const TBranchPath& path);
    void CardsChanged();
    void LanguagesChanged();
    void TestBuildChanged();
    // A build ran to its end (a start may be waiting for it).
    void TestBuildFinished();
    void NameChanged();
    // A database merged by the sync waits for the user on the review screen.
    void ReviewStarted();
    // Databases were renamed or deleted in DATA/VCL; `selectName` is the one
    // to select in a list of them, if any.
    void DatabaseListChanged(const QString& selectName);
    // Around the slow part of an open or a close: the main window's overlay.
    void Working(bool on);
    // After every one of the above.
    void Changed();

private:
    void Announce(void (TDatabaseSession::*signal)());
    void LetGo();

    QString name_;
    quint8 chosen_ = 0;
    quint8 openedOnce_ = 0;
    TBranchPath branch_{};
    TDictionaries dictionaries_;
    TDictionaryLoader* loader_;
    bool testBuilding_ = false;
    int queued_ = 0;
    bool cardsFound_ = false;
};

// Made and freed with the program-wide objects (ProgramObjects).
extern TDatabaseSession* Session;
