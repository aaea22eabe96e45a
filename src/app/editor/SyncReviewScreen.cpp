// The sync's review of a merged database: confirm, store, go on with the phone.
#include "app/editor/SyncReviewScreen.h"

#include "app/editor/ScreenControls.h"
#include "app/session/DatabaseSession.h"
#include "app/session/EditorScreen.h"
#include "app/sync/uvclSynchronizace.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "store/UDman.h"
#include "store/uloc.h"
#include "widgets/SmoothButton.h"

using namespace screen_controls;

// The button starts hidden on the form.
TSyncReviewScreen::TSyncReviewScreen(QWidget* form) : confirm_(Make<TSmoothButton>(form, "PotvrdSynch")) {}

// Until this runs, the button does nothing and the session's news of a review does not bring up
// the screen.
void TSyncReviewScreen::Connect()
{
    connect(confirm_, &TSmoothButton::clicked, this, [this] { PotvrdSynchClick(); });
    connect(Session, &TDatabaseSession::ReviewStarted, this, &TSyncReviewScreen::Show);
}

void TSyncReviewScreen::Localise() { confirm_->SetCaption(UiTexts::ConfirmDatabaseAndContinue); }

// The screen is requested before the button shows, and the button is enabled again each time.
void TSyncReviewScreen::Show()
{
    ScreenOwner->Request(TEditorScreen::SyncReview);
    confirm_->show();
    confirm_->setEnabled(true);
}

void TSyncReviewScreen::Hide() { confirm_->hide(); }

void TSyncReviewScreen::Focus() { confirm_->setFocus(); }

// The sync branches are taken out of the tree against DMan's cards before the session is closed.
void TSyncReviewScreen::PotvrzeniSynchroManualSouboru()
{
    Fstrom->Tree.RemoveSyncBranches(*DMan);
    Session->Close(true);
}

// Storing and closing come first, and pending events are processed next, so the exchange only
// reads on once the database is stored and closed.
void TSyncReviewScreen::PotvrdSynchClick()
{
    PotvrzeniSynchroManualSouboru();
    mq::ProcessMessages();
    // The exchange waits for the user's confirmation; it goes on from here.
    if (VCLSynchronizace)
        VCLSynchronizace->MainComunicationRead();
}
