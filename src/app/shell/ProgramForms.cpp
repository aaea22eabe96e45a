/*
 * Builds the program's forms in a fixed start-up order and tears them down in reverse. The main
 * window is made and wired first. The work form is then placed in the main window's work area,
 * shown and run through its creation handler. It reads its settings only after the tree form
 * exists, and before the tree joins its layout engine. Program-wide wiring follows the last form,
 * and freeing undoes that wiring before any form is deleted.
 */
#include "app/shell/ProgramForms.h"

#include "app/dialogs/UDialogAnoNe.h"
#include "app/dialogs/UDialogOk.h"
#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/dialogs/UInfoBoards.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/editor/UNavigacni.h"
#include "app/editor/UNavigacni_New.h"
#include "app/editor/UPomocneKomponenty.h"
#include "app/editor/URightClick_Sipka.h"
#include "app/editor/USmoothButtonForm.h"
#include "app/editor/USmoothButton_editace.h"
#include "app/imports/uHledaniSlovicek.h"
#include "app/imports/uPajcovac.h"
#include "app/layout/Upaint.h"
#include "app/online/UInternetBrowser.h"
#include "app/shell/UAForm.h"
#include "app/shell/UCentralni.h"
#include "app/shell/UForm4.h"
#include "app/shell/UFormEdit.h"
#include "app/shell/UMain.h"
#include "app/shell/UParentForScaleBy.h"
#include "app/shell/Wiring.h"
#include "app/sync/UDMSocket.h"
#include "app/sync/uvclSynchronizace.h"
#include "app/tree/FormStrom.h"
#include "widgets/UCernaBublina.h"

#include <QLayout>

namespace {

// Deletes the object and nulls the global passed by reference, so later null checks see it gone;
// delete skips a null pointer.
template <class T> void Free(T*& form)
{
    delete form;
    form = nullptr;
}

} // namespace

void CreateProgramForms()
{
    CreateForm(FMain);
    WireMainWindow();
    CreateForm(ParentForScaleBy);
    CreateForm(FPomocneKomponenty);
    CreateForm(FormEdit);
    // The work form fills the main window's work area.
    FEditor = new TFEditor(FMain->WorkArea);
    // Added to the work area's layout, it fills the space between the navigation panel and the
    // bottom bar.
    FMain->WorkArea->layout()->addWidget(FEditor);
    FEditor->show();
    FEditor->FormCreate();
    CreateForm(Fstrom);
    FEditor->ReadSettingsAtStart();
    Fstrom->JoinLayout(FEditor->PaintEngine);
    CreateForm(FNavigacni);
    CreateForm(Dialog_NavratNaDatabazi);
    CreateForm(DMSocket);
    CreateForm(FDialogAnoNe);
    CreateForm(FdialogOk);
    CreateForm(VCLSynchronizace);
    CreateForm(FCentralni);
    CreateForm(Form4);
    CreateForm(Navigacni_New);
    CreateForm(SmoothButtonForm);
    CreateForm(FRightClick_Sipka);
    CreateForm(FSmoothButton_editace);
    CreateForm(AForm);
    CreateForm(NastaveniZkouseni_NEW);
    CreateForm(HledaniPolozek);
    CreateForm(BalloonDailyTraining);
    CreateForm(BalloonStudy);
    CreateForm(BalloonKey1);
    CreateForm(BalloonKey2);
    CreateForm(BalloonKey3);
    CreateForm(BalloonFirstTime);
    WireProgramForms();
    // The welcome board stands in front of the main window: it comes once the
    // window is known to the boards.
    ShowWelcomeBoardIfDue();
    // In debug builds, stops start-up if any hook is still unset after wiring, naming each one.
    Q_ASSERT_X(UnsetHooks().isEmpty(), "CreateProgramForms", qPrintable(UnsetHooks().join(u' ')));
}

void FreeProgramForms()
{
    // Open boards go first, and wiring is undone before any form is deleted.
    FreeOpenBoards();
    UnwireProgramForms();
    delete FInternetBrowser; // made when first opened
    Free(BalloonFirstTime);
    Free(BalloonKey3);
    Free(BalloonKey2);
    Free(BalloonKey1);
    Free(BalloonStudy);
    Free(BalloonDailyTraining);
    Free(pajcovat);
    Free(HledaniPolozek);
    Free(NastaveniZkouseni_NEW);
    Free(AForm);
    Free(FSmoothButton_editace);
    Free(FRightClick_Sipka);
    Free(SmoothButtonForm);
    Free(Navigacni_New);
    Free(Form4);
    Free(FCentralni);
    Free(VCLSynchronizace);
    Free(FdialogOk);
    Free(FDialogAnoNe);
    Free(DMSocket);
    Free(Dialog_NavratNaDatabazi);
    Free(FNavigacni);
    Free(Fstrom);
    Free(FEditor);
    Free(FormEdit);
    Free(FPomocneKomponenty);
    Free(ParentForScaleBy);
    Free(FMain);
    // The main window's wiring is undone only after the main window itself is freed.
    UnwireMainWindow();
}
