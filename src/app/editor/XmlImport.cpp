// The work form's import of a collection exported as XML by another flashcard
// program: topics become folders of the open database, items cards.
#include "app/editor/EditorSeams.h"
#include "app/editor/UEditor.h"
#include "app/imports/importPrubeh.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "store/CollectionImport.h"
#include "store/ImportText.h"
#include "store/uloc.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>

namespace {

QString AskCollectionFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("SuperMemo"), QString(), UiTexts::XmlImportFilter);
}

} // namespace

void TFEditor::MenuImportSupermemoXMLClick()
{
    if (!Session->IsOpen() || !Fstrom) {
        mq::MessageBox(UiTexts::NoDatabaseOpen, QStringLiteral("SuperMemo"), mq::Buttons::Ok, mq::Icon::Information);
        return;
    }
    const QString name =
        mq::Choose(mq::Choice::OpenFile, QStringLiteral("SuperMemo"), [this] { return AskCollectionFile(this); });
    if (name.isEmpty())
        return;
    // The progress window stays with what was imported until its OK; a
    // failed read takes it away with the error.
    auto* progress = new TImport_Prubeh();
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->ListBox1->addItem(QFileInfo(name).fileName());
    CentreOnMainWindow(progress);
    progress->show();
    TCollectionImportResult result;
    try {
        const QString text = DecodeImportText(ReadImportFile(name, kMaxCollectionFileBytes));
        result = ImportSuperMemoXML2004(text, Fstrom->Tree, *DMan, EditorSeams.CurrentBranchPath(),
                                        [progress](int percent) { progress->ProgressBar1->setValue(percent); });
    } catch (const Exception& e) {
        // The menu's command ends here: the reason is told, nothing escapes the click.
        progress->close();
        mq::MessageBox(e.message(), QStringLiteral("SuperMemo"), mq::Buttons::Ok, mq::Icon::Error);
        return;
    }
    progress->ListBox1->addItem(UiTexts::ImportedFolders + QString::number(result.Folders));
    progress->ListBox1->addItem(UiTexts::ImportedFlashcards + QString::number(result.Cards));
    DMan->ComputeForecast();
    if (result.FirstRootNode >= 0)
        EditorSeams.SelectBranch(result.FirstRootNode);
    EditorSeams.NaplnBunky(EditorSeams.CurrentBranchPath());
    if (result.Overflow > 0)
        mq::MessageBox(UiTexts::XmlImportOverflow, QStringLiteral("SuperMemo"), mq::Buttons::Ok, mq::Icon::Information);
}
