#include "app/shell/ProgramForms.h"

#include "app/tree/FormStrom.h"
#include "app/online/OnlineCommands.h"
#include "app/shell/UAForm.h"
#include "app/shell/UCentralni.h"
#include "app/sync/UDMSocket.h"
#include "app/dialogs/UDialogAnoNe.h"
#include "app/dialogs/UDialogOk.h"
#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/editor/UEditor.h"
#include "app/shell/UForm4.h"
#include "app/online/UInternetBrowser.h"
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
#include "store/UZkouseni.h"
#include "widgets/UCernaBublina.h"

#include <QLabel>
#include <QLayout>

namespace {

// The start panel's study and Daily-practice starts reach the test engine,
// the folder form's test build and the study-options pop-up.
void WireStudy()
{
    EditorSeams.TestQueueCount = [] { return Zkouseni->QueueLength(); };
    // A pick not yet built counts as a build under way.
    EditorSeams.TestBuilding = [] { return Fstrom->BuildRunning() || TestSelectionChanged == 1; };
    EditorSeams.StopTestBuilder = [] { Fstrom->StopTestBuilder(); };
    EditorSeams.StartDailyPractice = [] { FNavigacni->IcodtMouseUp(); };
    EditorSeams.ShowTestOptions = [] {
        if (Zkouseni->QueueLength() <= 0)
            return;
        NastaveniZkouseni_NEW->SetStartHovered(true);
        NastaveniZkouseni_NEW->ShowAbove(FEditor->TestStart.StartUceni);
    };
    EditorSeams.HideTestOptions = [] {
        NastaveniZkouseni_NEW->SetStartHovered(false);
        NastaveniZkouseni_NEW->hide();
    };
    EditorSeams.ClearPickSelection = [] { Fstrom->TreeView1->clearSelection(); };
}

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
    WireStudy();
}

void FreeProgramForms()
{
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
