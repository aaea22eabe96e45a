#include "app/shell/ProgramForms.h"

#include "app/tree/FormStrom.h"
#include "app/online/OnlineCommands.h"
#include "app/shell/UAForm.h"
#include "app/shell/UCentralni.h"
#include "app/sync/UDMSocket.h"
#include "app/dialogs/UDialogAnoNe.h"
#include "app/dialogs/UDialogOk.h"
#include "app/dialogs/UInfoBoards.h"
#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/editor/UEditor.h"
#include "app/shell/UForm4.h"
#include "app/online/UInternetBrowser.h"
#include "app/online/uAktualizaceReklamyDialog.h"
#include "app/shell/UFormEdit.h"
#include "app/shell/UMain.h"
#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/editor/UNavigacni.h"
#include "app/editor/UNavigacni_New.h"
#include "app/shell/UParentForScaleBy.h"
#include "app/editor/UPomocneKomponenty.h"
#include "app/editor/URightClick_Sipka.h"
#include "app/editor/USmoothButtonForm.h"
#include "app/editor/USmoothButton_editace.h"
#include "app/editor/EditorSeams.h"
#include "app/imports/uHledaniSlovicek.h"
#include "app/imports/uPajcovac.h"
#include "app/layout/Upaint.h"
#include "app/sync/uvclSynchronizace.h"
#include "widgets/UCernaBublina.h"

#include <QLayout>

namespace {

template <class T> void Free(T*& form)
{
    delete form;
    form = nullptr;
}

} // namespace

void CreateProgramForms()
{
    CreateForm(FMain);
    CreateForm(ParentForScaleBy);
    CreateForm(FPomocneKomponenty);
    CreateForm(FormEdit);
    // The work form fills the main window's work area.
    FEditor = new TFEditor(FMain->WorkArea);
    FMain->WorkArea->layout()->addWidget(FEditor);
    FEditor->show();
    FEditor->FormCreate();
    CreateForm(Fstrom);
    // Selecting a folder in the tree fills the card list with its cards.
    Fstrom->NaplnBunky = [](const TBranchPath& path) { FEditor->NaplnBunky(path); };
    FEditor->ShowPictureBoard = [](const QString& text, const QString& picture) { ShowPictureBoard(text, picture, 0); };
    FEditor->OpenAdUpdateDialog = [] { ShowAdUpdateDialog(); };
    CreateForm(FNavigacni);
    CreateForm(Dialog_NavratNaDatabazi);
    CreateForm(DMSocket);
    CreateForm(FDialogAnoNe);
    CreateForm(FdialogOk);
    CreateForm(VCLSynchronizace);
    CreateForm(FCentralni);
    CreateForm(Form4);
    CreateForm(Navigacni_New);
    Navigacni_New->OpenDictionary = [](int) { StartHledani(); };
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
    // A delayed balloon shows only in the open-database layout of the work screen.
    TCernaBublina::LayoutMode = [] { return FEditor && FEditor->PaintEngine ? int(FEditor->PaintEngine->LayoutMode) : 0; };
    WireOnlineCommands();
}

void FreeProgramForms()
{
    FreeOpenBoards();
    delete FInternetBrowser; // made when first opened
    Free(BalloonFirstTime);
    Free(BalloonKey3);
    Free(BalloonKey2);
    Free(BalloonKey1);
    Free(BalloonStudy);
    Free(BalloonDailyTraining);
    TCernaBublina::LayoutMode = nullptr;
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
    ResetEditorGlobals();
    ResetEditorSeams();
}
