#include "app/editor/MainWindowParts.h"
#include "app/editor/UEditor.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"

#include <QMainWindow>
#include <QTextEdit>
#include <QTreeView>

void TFEditor::NewCardWithTexts(const QString& question, const QString& answer)
{
    // The main window's new-card command, then the texts in the new card's boxes.
    MenuPridejSlovicko();
    if (Screen != TEditorScreen::NewCard)
        return;
    CardEdit.MCesky()->setPlainText(question);
    CardEdit.MAnglicky()->setPlainText(answer);
}

void TFEditor::ShowCardListInFront()
{
    NastavVzhled(TEditorScreen::CardList);
    if (MainWindowParts.Window)
        MainWindowParts.Window->show();
    mq::ProcessMessages();
    if (Fstrom)
        Fstrom->Tree_View1->setFocus();
}

void TFEditor::RefillAfterDownload()
{
    // Now, and again when the main window comes back from behind the catalogue.
    NaplnBunky(Session->CurrentBranchPath());
    QMainWindow* window = MainWindowParts.Window;
    CardList.SetRefillPending(window && !window->isActiveWindow());
    if (window)
        window->update();
}
