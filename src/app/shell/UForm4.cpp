#include "app/shell/UForm4.h"

#include "app/editor/UEditor.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/UHardDiskSync.h"
#include "store/uloc.h"

#include <QTreeWidget>

TForm4* Form4 = nullptr;

void TForm4::FormCreate()
{
    FEditor->DatabaseList.Clear();
    mq::ProcessMessages();
    // A save or restore that a crash cut off is finished or dropped before the
    // folder is listed. A folder that cannot be tidied is listed all the same.
    try {
        HardDiskSync->TidyDatabaseFolder();
    } catch (const Exception& e) {
        mq::MessageBox(e.message(), UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Warning);
    }
    // A sync the phone never confirmed is undone as a cancelled one is, and
    // the user is told: its merge is not what the phone holds.
    try {
        if (HardDiskSync->RestoreUnfinishedSync())
            mq::MessageBox(UiTexts::SyncUnfinishedUndone, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
    } catch (const Exception& e) {
        mq::MessageBox(UiTexts::SyncUnfinishedNotUndone.arg(e.message()), UiTexts::CaptionInfo, mq::Buttons::Ok,
                       mq::Icon::Warning);
    }
    // The list is kept sorted by caption, letter case aside.
    FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
}
