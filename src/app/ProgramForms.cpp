/*
 * Creates every form of the program at start-up and deletes them all at exit. CreateProgramForms
 * builds the main window first, because the work form FEditor is placed inside its work area and
 * FEditor's FormCreate uses it. The tree form comes after the editor, then the remaining forms and
 * balloons, and finally the online wiring, which needs them all. FreeProgramForms deletes the
 * forms in exactly the reverse order of creation, nulls each global pointer, and then resets the
 * editor's globals.
 */
#include "app/ProgramForms.h"

#include "app/FormStrom.h"
#include "app/OnlineCommands.h"
#include "app/UAForm.h"
#include "app/UCentralni.h"
#include "app/UDMSocket.h"
#include "app/UDialogAnoNe.h"
#include "app/UDialogOk.h"
#include "app/UDialog_NavratNaDatabazi.h"
#include "app/UEditor.h"
#include "app/UForm4.h"
#include "app/UFormEdit.h"
#include "app/UMain.h"
#include "app/UNastaveniZkouseni_NEW.h"
#include "app/UNavigacni.h"
#include "app/UNavigacni_New.h"
#include "app/UParentForScaleBy.h"
#include "app/UPomocneKomponenty.h"
#include "app/URightClick_Sipka.h"
#include "app/USmoothButtonForm.h"
#include "app/USmoothButton_editace.h"
#include "app/uHledaniSlovicek.h"
#include "app/Upaint.h"
#include "app/uvclSynchronizace.h"
#include "widgets/UCernaBublina.h"

#include <QLayout>

namespace {

// Nulling the global after the delete matters because several hooks test the pointer (for example
// "Fstrom ? ... : -1") and must then see the form as gone.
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
    Free(BalloonFirstTime);
    Free(BalloonKey3);
    Free(BalloonKey2);
    Free(BalloonKey1);
    Free(BalloonStudy);
    Free(BalloonDailyTraining);
    // The layout-mode hook reads FEditor, so it is cleared here, before the editor is deleted.
    TCernaBublina::LayoutMode = nullptr;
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
    // Runs last, so that settings, fonts, the account and the database state return to their
    // defaults once every form that used them is gone.
    ResetEditorGlobals();
}
