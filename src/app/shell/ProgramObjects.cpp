#include "app/shell/ProgramObjects.h"

#include "app/session/DatabaseSession.h"
#include "app/session/EditorScreen.h"

#include "common/Paths.h"
#include "online/Communicate.h"
#include "platform/MSpeech.h"
#include "store/UDman.h"
#include "store/UHardDiskSync.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"

namespace {

template <class T> void Free(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace

void CreateProgramObjects()
{
    // The state store is read by the main window's creation, which comes first.
    Reklama = new TReklama(mq::WorkDir());
    Loc = new TLoc();
    HardDiskSync = new THardDiskSync();
    DMan = new TDMan(QString());
    Zkouseni = new TZkouseni(QString());
    Zkouseni->SetStore(DMan);
    // Without a synthesiser the component still answers, with no voices.
    try {
        Speech = new TMSpeech();
    } catch (const std::exception&) {
    }
    Communication = new TCommunication();
    ScreenOwner = new TScreenOwner();
    Session = new TDatabaseSession();
}

void FreeProgramObjects()
{
    Free(Session);
    Free(ScreenOwner);
    Free(Communication);
    Free(Speech);
    Free(Zkouseni);
    Free(DMan);
    Free(HardDiskSync);
    Free(Loc);
    Free(Reklama);
}
