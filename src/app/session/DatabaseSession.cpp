#include "app/session/DatabaseSession.h"

#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "common/Random.h"
#include "store/DatabasePair.h"
#include "store/UDman.h"
#include "store/UHardDiskSync.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

TDatabaseSession* Session = nullptr;

namespace {

// Only a base name as the list makes them ("V001") names a database: whatever
// else a caller might hand over never reaches a path outside DATA/VCL/.
bool IsDatabaseBase(const QString& base)
{
    static const QRegularExpression pattern(QStringLiteral("^V[^/\\\\.]{3}$"));
    return pattern.match(base).hasMatch();
}

// A backup that cannot be made (a read-only backup folder, a full disk) does
// not keep the user from a healthy database: the user is told why, and the
// database opens. It is written while the user goes on.
void BackUpOpenedDatabase(const QString& base)
{
    HardDiskSync->BackUpOpenedDatabase(base, [](const QString& why) {
        mq::MessageBox(UiTexts::BackupNotMade.arg(why), UiTexts::CaptionWarning, mq::Buttons::Ok, mq::Icon::Warning);
    });
}

// The overlay over the main window while the work runs, gone however it ends.
class WorkingScope {
public:
    explicit WorkingScope(TDatabaseSession* session) : session_(session) { emit session_->Working(true); }
    ~WorkingScope() { emit session_->Working(false); }
    WorkingScope(const WorkingScope&) = delete;
    WorkingScope& operator=(const WorkingScope&) = delete;

private:
    TDatabaseSession* session_;
};

} // namespace

TDatabaseSession::TDatabaseSession() : loader_(new TDictionaryLoader(this))
{
    // A run begins with nothing open, whatever an earlier run in this process left.
    DatabaseOpen = 0;
    DatabasePath.clear();
}

TDatabaseSession::~TDatabaseSession() { loader_->Drop(); }

int TDatabaseSession::Language1() const { return IsOpen() && DMan ? DMan->Header.Language1 : -1; }

int TDatabaseSession::Language2() const { return IsOpen() && DMan ? DMan->Header.Language2 : -1; }

QString TDatabaseSession::Folder() { return mq::ResolvePath(QStringLiteral("DATA/VCL")); }

int TDatabaseSession::DueCount() const { return IsOpen() && DMan ? DMan->CountDueWords() : 0; }

void TDatabaseSession::Announce(void (TDatabaseSession::*signal)())
{
    emit(this->*signal)();
    emit Changed();
}

void TDatabaseSession::SelectFolder(const TBranchPath& path)
{
    branch_ = path;
    emit FolderSelected(path);
    emit Changed();
}

void TDatabaseSession::BeginTestBuild()
{
    testBuilding_ = true;
    Announce(&TDatabaseSession::TestBuildChanged);
}

void TDatabaseSession::FinishTestBuild(int queued, bool cardsFound)
{
    testBuilding_ = false;
    queued_ = queued;
    cardsFound_ = cardsFound;
    emit TestBuildChanged();
    emit TestBuildFinished();
    emit Changed();
}

void TDatabaseSession::ResetTestBuild()
{
    testBuilding_ = false;
    queued_ = 0;
    cardsFound_ = false;
    Announce(&TDatabaseSession::TestBuildChanged);
}

void TDatabaseSession::NoteCardsChanged() { Announce(&TDatabaseSession::CardsChanged); }

void TDatabaseSession::LoadDictionaries()
{
    loader_->Drop();
    dictionaries_.Forward.reset();
    dictionaries_.Reverse.reset();
    dictionaries_.Loaded = 0;
    dictionaries_.Loading = 0;
    if (!DMan)
        return;
    const int language1 = DMan->Header.Language1;
    const int language2 = DMan->Header.Language2;
    const bool pair = language1 < kLanguageCount && language2 < kLanguageCount;
    dictionaries_.Cross = pair && language1 != 0 && !DictionaryName(0, language2).isEmpty() ? 1 : 0;
    const std::optional<TDictionaryFiles> files = pair ? DictionaryFilesFor(language1, language2) : std::nullopt;
    if (!files)
        return;
    // Reading a large dictionary takes a second or more: the card list is on
    // screen long before. A dictionary that is missing or broken costs the
    // dictionary, never the database.
    dictionaries_.Loading = 1;
    loader_->Start(*files, [this, language1, files = *files](TDictionaryPair loaded) {
        dictionaries_.Loading = 0;
        // A damaged dictionary still serves the words before its damage; the
        // user is told, since the pop-up would otherwise miss the rest silently.
        const std::pair<const TDicLoad*, QString> read[] = {{loaded.Forward.get(), files.Forward},
                                                            {loaded.Reverse.get(), files.Reverse}};
        for (const auto& [dictionary, path] : read)
            if (dictionary != nullptr && dictionary->Damaged())
                mq::MessageBox(UiTexts::DictionaryDamaged.arg(QDir::toNativeSeparators(path)).arg(dictionary->Count()),
                               UiTexts::CaptionWarning, mq::Buttons::Ok, mq::Icon::Warning);
        dictionaries_.Loaded = loaded.Forward || loaded.Reverse ? 1 : 0;
        if (dictionaries_.Loaded == 1)
            dictionaries_.SourceLanguage = language1;
        dictionaries_.Forward = std::move(loaded.Forward);
        dictionaries_.Reverse = std::move(loaded.Reverse);
    });
}

bool TDatabaseSession::Open(const QString& base, const QString& name)
{
    if (!IsDatabaseBase(base)) {
        mq::MessageBox(UiTexts::DatabaseFileNotInList.arg(base), UiTexts::CaptionInfo, mq::Buttons::Ok,
                       mq::Icon::Information);
        return false;
    }
    // Another open database is saved before it gives way.
    if (IsOpen())
        Close(true);
    // Opened from the list as from the open dialog: the database is chosen,
    // and "Manage the database" leads to its cards from now on.
    chosen_ = 1;
    try {
        WorkingScope working(this);
        mq::ProcessMessages();
        // A save cut off earlier is finished before anything is read.
        CompletePairSave(TDatabaseSession::Folder() + QLatin1Char('/') + base);
        Reklama->CountUsage(0, true);
        openedOnce_ = 1;
        *DMan = TDMan();
        DMan->Header.Name = name;
        ::KliknutiNaOtevriDatabazi(Fstrom->Tree, *DMan, TDatabaseSession::Folder() + QLatin1Char('/') + base);
        // Only a database that could be read is copied: the copies of a file
        // that turns out damaged would push the good copies of earlier periods
        // out of the ten kept, the very ones the user is told to restore.
        BackUpOpenedDatabase(base);
        if (const QString notWhole = CardFileNotWholeMessage(*DMan, DatabasePath); !notWhole.isEmpty())
            mq::MessageBox(notWhole, UiTexts::CaptionWarning, mq::Buttons::Ok, mq::Icon::Warning);
        if (const QString notWhole = TreeFileNotWholeMessage(Fstrom->Tree, *DMan, DatabasePath); !notWhole.isEmpty())
            mq::MessageBox(notWhole, UiTexts::CaptionWarning, mq::Buttons::Ok, mq::Icon::Warning);
        LoadDictionaries();
        name_ = DMan->Header.Name.isEmpty() ? name : DMan->Header.Name;
        testBuilding_ = false;
        queued_ = 0;
        cardsFound_ = false;
        // Read: the window has its turn before the database is shown, so that
        // reading and showing a large one never hold it together.
        const QString opened = DatabasePath;
        mq::ProcessMessages();
        if (!IsOpen() || DatabasePath != opened)
            return false; // closed or replaced meanwhile
    } catch (const std::exception& e) {
        // A file that is there but cannot be used (no right to read it, a
        // folder in its place, too large) is no damage: restoring a backup
        // would not help, so the user is told what is wrong.
        const auto* unusable = dynamic_cast<const EFileUnusable*>(&e);
        if (unusable)
            mq::MessageBox(UiTexts::DatabaseCannotBeOpened.arg(unusable->message()), UiTexts::CaptionInfo,
                           mq::Buttons::Ok, mq::Icon::Warning);
        else
            mq::MessageBox(UiTexts::DatabaseDamaged, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
        openedOnce_ = 0;
        WorkingScope working(this);
        LetGo();
        return false;
    }
    emit Opened(false);
    emit Changed();
    return true;
}

void TDatabaseSession::Create(const QString& name, int language1, int language2)
{
    // Without a free file name nothing is done: the open database stays open.
    const QString folder = mq::EnsureDir(QStringLiteral("DATA/VCL"));
    const QString base = TDMan::NewFileName(folder);
    if (IsOpen())
        Close(true);
    *DMan = TDMan();
    Fstrom->Tree.Null(*DMan);
    DMan->Header.Name = name;
    mq::Randomize();
    for (std::uint8_t& byte : DMan->Header.DatabaseId)
        byte = std::uint8_t(mq::Random(255));
    DMan->Header.NewDatabase = 1;
    // The first save already carries the languages: a database is never on
    // disk with a language pair it does not have.
    DMan->Header.Language1 = quint16(language1);
    DMan->Header.Language2 = quint16(language2);
    DMan->LanguagesUnset = 0;
    // The root folder is named like the database; the user renames it once
    // the database is on screen.
    Fstrom->Tree.NewRootBranch(name);
    DatabasePath = folder + QLatin1Char('/') + base;
    DatabaseOpen = 1;
    try {
        Fstrom->KliknutiNaUlozStrom2(DatabasePath);
    } catch (...) {
        LetGo();
        throw;
    }
    chosen_ = 1;
    openedOnce_ = 1;
    name_ = name;
    testBuilding_ = false;
    queued_ = 0;
    cardsFound_ = false;
    LoadDictionaries();
    emit Opened(true);
    emit Changed();
}

void TDatabaseSession::OpenMerged()
{
    emit ReviewStarted();
    DatabaseOpen = 1;
    chosen_ = 1;
    Announce(&TDatabaseSession::CardsChanged);
}

void TDatabaseSession::Close(bool save)
{
    WorkingScope working(this);
    mq::ProcessMessages();
    if (save && IsOpen())
        Fstrom->KliknutiNaUlozStrom2(DatabasePath);
    LetGo();
}

void TDatabaseSession::LetGo()
{
    // Whatever was open goes whole: its queue, its dictionaries (one still
    // being read is never handed over), its cards, its tree and its files' name.
    if (Zkouseni)
        Zkouseni->Clear();
    testBuilding_ = false;
    queued_ = 0;
    cardsFound_ = false;
    loader_->Drop();
    dictionaries_ = TDictionaries{};
    if (DMan)
        *DMan = TDMan();
    if (Fstrom)
        Fstrom->ClearTree();
    DatabaseOpen = 0;
    DatabasePath.clear();
    branch_ = {};
    Announce(&TDatabaseSession::Closed);
}

bool TDatabaseSession::Reload()
{
    const QString basePath = DatabasePath;
    if (!IsOpen() || basePath.isEmpty())
        return false;
    // The queue holds copies of cards that the files may not have: a test
    // built before is built again from the cards read now.
    if (Zkouseni)
        Zkouseni->Clear();
    ResetTestBuild();
    *DMan = TDMan();
    Fstrom->ClearTree();
    branch_ = {};
    try {
        ::KliknutiNaOtevriDatabazi(Fstrom->Tree, *DMan, basePath);
    } catch (const std::exception&) {
        // Nothing is left half open that a later save could write over the files.
        mq::MessageBox(UiTexts::DatabaseDamaged, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
        LetGo();
        return false;
    }
    Announce(&TDatabaseSession::LanguagesChanged);
    Announce(&TDatabaseSession::CardsChanged);
    return true;
}

void TDatabaseSession::NoteRenamed(const QString& basePath, const QString& name)
{
    // The open database would write its old name back at its next save.
    if (IsOpen() && DatabasePath.compare(basePath, Qt::CaseInsensitive) == 0) {
        DMan->Header.Name = name;
        name_ = name;
        Announce(&TDatabaseSession::NameChanged);
    }
    emit DatabaseListChanged(name);
}

bool TDatabaseSession::Delete(const QString& base, const QString& name)
{
    if (!IsDatabaseBase(base)) {
        mq::MessageBox(UiTexts::DatabaseFileNotInList.arg(base), UiTexts::CaptionInfo, mq::Buttons::Ok,
                       mq::Icon::Information);
        return false;
    }
    const QString basePath = TDatabaseSession::Folder() + QLatin1Char('/') + base;
    if (IsOpen() && DatabasePath.compare(basePath, Qt::CaseInsensitive) == 0) {
        mq::MessageBox(UiTexts::DatabaseIsOpenRefusal.arg(name), UiTexts::CaptionInfo, mq::Buttons::Ok,
                       mq::Icon::Information);
        return false;
    }
    HardDiskSync->DeleteAllBackups(base);
    // The tree goes before the cards, so a delete cut short never leaves a tree
    // without its cards listed as a database.
    for (const QString& file : {StagedTreeFile(basePath), StagedCardFile(basePath),
                                mq::ResolvePath(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".TRE")),
                                mq::ResolvePath(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".VCB"))}) {
        if (QFile::exists(file) && !QFile::remove(file))
            throw EInOutError(QStringLiteral("Cannot delete %1").arg(file));
    }
    emit DatabaseListChanged(QString());
    return true;
}

void TDatabaseSession::SetNameAndLanguages(const QString& name, int language1, int language2)
{
    // What the user typed is kept: it reaches the file with the next save.
    DMan->Header.Name = name;
    name_ = name;
    DMan->Header.Language1 = quint16(language1);
    DMan->Header.Language2 = quint16(language2);
    DMan->LanguagesUnset = 0;
    LoadDictionaries();
    Announce(&TDatabaseSession::NameChanged);
    Announce(&TDatabaseSession::LanguagesChanged);
}
