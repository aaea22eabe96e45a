/*
 * Renames a database of the list. SetDatabase gives the dialog the base name and the present name,
 * and OKClick checks the typed name. It then finishes any save that was cut off, rewrites the name
 * field in the card file's header through RenameCardFile, and tells the session. RenameCardFile
 * builds the whole file anew and writes it with one atomic write. ShowRenameDatabaseDialog makes
 * the dialog and, once it finishes, has the open dialog fill its list again if that dialog exists.
 * FPrejmenuj points at the live dialog and is cleared when the dialog is destroyed.
 */
#include "app/dialogs/UPrejmenuj.h"

#include "app/dialogs/FOpen.h"

#include "app/dialogs/UNew.h"
#include "app/session/DatabaseSession.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/UDman.h"
#include "store/uloc.h"
#include "widgets/MainWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TFPrejmenuj* FPrejmenuj = nullptr;

namespace {

// Byte 19 of the header holds the name's length in bytes. The name's UTF-16 units follow it in a
// field of 40 bytes.
constexpr int kNameOffset = 19;
constexpr int kNameField = 2 * kDatabaseNameMax;

} // namespace

void RenameCardFile(const QString& path, const QString& name)
{
    // The name is checked before the file is read, so a name that is too long leaves the file
    // untouched.
    if (name.size() > kDatabaseNameMax)
        throw EInOutError(UiTexts::DatabaseNameTooLong);
    const QByteArray old = ReadDatabaseFile(path);
    // The file must reach past the whole field: 19 + 1 + 40 = 60 bytes at least.
    if (old.size() < kNameOffset + 1 + kNameField)
        throw EInOutError(QStringLiteral("The database file %1 is damaged.").arg(path));
    mq::LeWriter out;
    // For the name "Words" (5 units) this writes the length byte 10 and 10 bytes of text, then
    // pads with 2 × (20 − 5) = 30 zero bytes. The field stays 40 bytes, and the rest of the file
    // again starts at byte 60.
    out.bytes(old.left(kNameOffset)).u8(quint8(name.size() * 2)).utf16(name);
    out.fill(2 * (kDatabaseNameMax - name.size()), '\0');
    out.bytes(old.mid(kNameOffset + 1 + kNameField));
    mq::WriteFileAtomic(path, out.take());
}

TFPrejmenuj::TFPrejmenuj() : TDialogForm({330, 110, 245, false, false, false})
{
    setObjectName(QStringLiteral("FPrejmenuj"));
    FPrejmenuj = this;
    connect(this, &QObject::destroyed, [] { FPrejmenuj = nullptr; });
    setWindowTitle(UiTexts::RenameDatabase);
    Label1 = MakeDialogLabel(UiTexts::NameColon, this, "Label1");
    Label1->setGeometry(16, 16, 60, 24);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The edit takes no more units than the header's field holds.
    Edit1->setMaxLength(kDatabaseNameMax);
    Edit1->setGeometry(80, 16, 234, 24);
    OK = MakeDialogButton(UiTexts::BtnOk, this, "OK");
    OK->setGeometry(60, 66, 100, 28);
    OK->setDefault(true);
    Cancel = MakeDialogButton(UiTexts::BtnCancel, this, "Cancel");
    Cancel->setGeometry(170, 66, 100, 28);
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TFPrejmenuj::SetDatabase(const QString& base, const QString& name)
{
    base_ = base;
    name_ = name;
    // A present name longer than the field is shown cut to 20 units.
    Edit1->setText(name.left(kDatabaseNameMax));
}

// Escape and the close box go the same way as Cancel, so the main window is brought forward then
// too.
void TFPrejmenuj::reject() { CancelClick(); }

void TFPrejmenuj::OKClick()
{
    const QString name = Edit1->text();
    // The present name is passed as ownName, so keeping it unchanged does not count as a name in
    // use.
    if (!AcceptDatabaseName(name) || !AcceptNameInUse(name, name_))
        return;
    const QString basePath = TDatabaseSession::Folder() + QLatin1Char('/') + base_;
    // A save cut off earlier is finished first, or it would bring the old name back.
    CompletePairSave(basePath);
    // A file that cannot be renamed leaves the dialog in front, open.
    RenameCardFile(mq::ResolvePath(QStringLiteral("DATA/VCL/") + base_ + QStringLiteral(".VCB")), name);
    // This is reached only when the file was written, so the session hears of the new name only
    // after it is on disk.
    BringMainWindowForward();
    Session->NoteRenamed(basePath, name);
    done(1);
}

void ShowRenameDatabaseDialog(const QString& base, const QString& name)
{
    auto* form = new TFPrejmenuj();
    form->SetDatabase(base, name);
    // The open dialog lists the new name too.
    QObject::connect(form, &QDialog::finished, form, [] {
        if (FOtevriD)
            FOtevriD->FormCreate();
    });
    ShowDatabaseDialog(form);
}

void TFPrejmenuj::CancelClick()
{
    BringMainWindowForward();
    done(0);
}
