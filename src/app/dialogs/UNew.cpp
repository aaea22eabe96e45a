/*
 * Builds the database properties dialog, which has two modes: 0 renames the open database and
 * changes its languages, 1 makes a new database. ShowNewDatabaseDialog creates the form on the
 * heap, FormCreate fills the language lists and current values, and ShowDatabaseDialog shows it.
 * OKClick checks the name, both languages and whether the name is taken, then creates or updates
 * through the session. FNew points at the live form and is cleared when that form is destroyed.
 */
#include "app/dialogs/UNew.h"

#include "app/dialogs/DatabaseFiles.h"
#include "app/editor/UEditor.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "common/Random.h"
#include "store/UDman.h"
#include "store/uloc.h"
#include "widgets/ApplicationInfo.h"
#include "widgets/HelpBar.h"
#include "widgets/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

// Null while no properties dialog exists.
TNew* FNew = nullptr;

namespace {

void Info(const QString& text) { mq::MessageBox(text, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information); }

void SelectLanguage(QComboBox* box, int code)
{
    // A code outside 0 to kLanguageCount - 1 selects nothing and never reaches LanguageNames.at; a
    // valid code selects the entry the editor finds for its name.
    box->setCurrentIndex(code >= 0 && code < kLanguageCount ? TFEditor::VyberVCombu(LanguageNames.at(code), box) : -1);
}

// An entry that is not a language gives way to the one below it.
void StepOffNonLanguage(QComboBox* box)
{
    const int index = box->currentIndex();
    // The last entry has nothing below it and stays. This runs only on activated, which is the
    // user's own pick, not when code sets the index.
    if (index >= 0 && Loc->LanguageIndex(box->currentText()) < 0 && index + 1 < box->count())
        box->setCurrentIndex(index + 1);
}

} // namespace

TNew::TNew(quint8 mode) : TDialogForm({420, 250, 245, false, false, false}), mode_(mode)
{
    setObjectName(QStringLiteral("New"));
    FNew = this;
    connect(this, &QObject::destroyed, [] { FNew = nullptr; });
    Label1 = MakeDialogLabel(UiTexts::DatabaseProperties, this, "Label1");
    Label1->setGeometry(16, 8, 388, 22);
    LName = MakeDialogLabel(UiTexts::NameColon, this, "LName");
    LName->setGeometry(16, 40, 90, 22);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The edit refuses typing past kDatabaseNameMax units; AcceptDatabaseName checks the length
    // again.
    Edit1->setMaxLength(kDatabaseNameMax);
    Edit1->setGeometry(110, 40, 290, 24);
    // Filtered so that Enter in the name runs OKClick.
    Edit1->installEventFilter(this);
    LLanguage1 = MakeDialogLabel(UiTexts::Language1, this, "LLanguage1");
    LLanguage1->setGeometry(16, 76, 90, 22);
    // ComboBox2 holds the first language and ComboBox1 the second, which is how FormCreate and
    // OKClick read them.
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(110, 76, 160, 24);
    LLanguage1Note = MakeDialogLabel(UiTexts::LanguageKnowBetter, this, "LLanguage1Note");
    LLanguage1Note->setGeometry(276, 76, 140, 36);
    LLanguage2 = MakeDialogLabel(UiTexts::Language2, this, "LLanguage2");
    LLanguage2->setGeometry(16, 116, 90, 22);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(110, 116, 160, 24);
    LLanguage2Note = MakeDialogLabel(UiTexts::LanguageLearning, this, "LLanguage2Note");
    LLanguage2Note->setGeometry(276, 116, 140, 36);
    LHint = MakeDialogLabel(UiTexts::DatabasePropertiesHint, this, "LHint");
    LHint->setGeometry(16, 156, 388, 48);
    OK = MakeDialogButton(UiTexts::BtnOk, this, "OK");
    OK->setGeometry(106, 212, 100, 28);
    OK->setDefault(true);
    Cancel = MakeDialogButton(UiTexts::BtnCancel, this, "Cancel");
    Cancel->setGeometry(214, 212, 100, 28);
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    for (QComboBox* box : {ComboBox1, ComboBox2}) {
        // Filtered for the hover hint; activated steps off entries that are not languages.
        box->installEventFilter(this);
        connect(box, qOverload<int>(&QComboBox::activated), this, [box] { StepOffNonLanguage(box); });
    }
}

void TNew::FormCreate()
{
    TFEditor::NaplnComboJazyky(ComboBox1);
    TFEditor::NaplnComboJazyky(ComboBox2);
    mq::HelpBar(UiTexts::NameExamples);
    setWindowTitle(UiTexts::DatabaseProperties);
    // Mode 0 shows the open database's name, cut to the limit, and its languages; mode 1 starts
    // with both lists showing nothing.
    if (mode_ == 0) {
        Edit1->setText(DMan->Header.Name.left(kDatabaseNameMax));
        // Codes from a file are checked before they pick an entry.
        SelectLanguage(ComboBox2, DMan->Header.Language1);
        SelectLanguage(ComboBox1, DMan->Header.Language2);
    } else {
        ComboBox1->setCurrentIndex(-1);
        ComboBox2->setCurrentIndex(-1);
    }
}

bool TNew::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ComboBox2 || watched == ComboBox1) {
        // Hovering a language list shows its hint, and leaving it restores the general hint.
        if (event->type() == QEvent::Enter)
            LHint->setText(watched == ComboBox2 ? UiTexts::Language1Hint : UiTexts::Language2Hint);
        else if (event->type() == QEvent::Leave)
            LHint->setText(UiTexts::DatabasePropertiesHint);
    }
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter in the name runs OK; returning true keeps the key from going further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OKClick();
            return true;
        }
    }
    return TDialogForm::eventFilter(watched, event);
}

// Escape goes through reject, so it too brings the main window forward.
void TNew::reject() { CancelClick(); }

bool AcceptDatabaseName(const QString& name)
{
    // A name made only of spaces counts as empty.
    if (name.trimmed().isEmpty()) {
        Info(UiTexts::FillInDatabaseName);
        return false;
    }
    // The card file's header holds twenty units of a name.
    if (name.size() > kDatabaseNameMax) {
        Info(UiTexts::DatabaseNameTooLong);
        return false;
    }
    return true;
}

bool AcceptNameInUse(const QString& name, const QString& ownName)
{
    // The dialog's own current name is allowed. Mode 1 passes an empty own name, so every name in
    // use asks.
    if (name == ownName || !DatabaseNamesInUse(TDatabaseSession::Folder()).contains(name))
        return true;
    // Answering Yes keeps the taken name.
    return mq::MessageBox(UiTexts::DatabaseNameInUse.arg(name), UiTexts::CaptionInfo, mq::Buttons::YesNo,
                          mq::Icon::Question)
        == mq::IdYes;
}

void TNew::OKClick()
{
    const QString name = Edit1->text();
    if (!AcceptDatabaseName(name))
        return;
    const int language1 = Loc->LanguageIndex(ComboBox2->currentText());
    const int language2 = Loc->LanguageIndex(ComboBox1->currentText());
    // A LanguageIndex below zero means no entry is chosen or the entry is not a language.
    if (language1 < 0 || language2 < 0) {
        Info(UiTexts::SelectLanguages);
        return;
    }
    if (!AcceptNameInUse(name, mode_ == 1 ? QString() : Session->CurrentDatabaseName()))
        return;
    if (mode_ == 1) {
        // A database that cannot be made leaves the dialog in front, open;
        // the reason is told here rather than thrown through the button's
        // click, which Qt's own frames do not unwind cleanly.
        try {
            // When an Exception is thrown, the dialog stays open with its values.
            Session->Create(name, language1, language2);
        } catch (const Exception& e) {
            mq::MessageBox(e.message(), Application.Title, mq::Buttons::Ok, mq::Icon::Error);
            return;
        }
        BringMainWindowForward();
        // Only a new database gets its root renamed in the tree, once the dialog is gone.
        RenameRootWhenBack();
    } else {
        Session->SetNameAndLanguages(name, language1, language2);
    }
    done(1);
}

// The connection has Fstrom as its context, so it goes away with the tree form; the zero timer
// runs after the events that end the dialog.
void TNew::RenameRootWhenBack()
{
    // Begun under this dialog, the edit would close as the keyboard leaves
    // the dialog: it starts once the dialog has gone, in the focused tree.
    connect(this, &QDialog::finished, Fstrom, [] {
        QTimer::singleShot(0, Fstrom, [] {
            Fstrom->Tree_View1->setFocus();
            Fstrom->StartRename();
        });
    });
}

void ShowNewDatabaseDialog(int mode)
{
    // FormCreate must run before the form is shown, because it fills the language lists the
    // constructor leaves empty.
    auto* form = new TNew(quint8(mode));
    form->FormCreate();
    ShowDatabaseDialog(form);
}

void TNew::CancelClick()
{
    BringMainWindowForward();
    done(0);
}
