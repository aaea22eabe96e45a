/*
 * Builds and runs the form that shares the selected folder's cards with the site.
 * ShareSelectedFolder makes the form, FormCreate fills its texts and lists, and start collects the
 * folder's cards through the hooks, presets the languages and shows it. UploadovatClick checks the
 * fields, logs in with the stored account and sends the set, while Busy swaps the inputs for a
 * progress line. An event filter shows a hint for the hovered control and closes on Escape.
 */
#include "app/online/UploadForm.h"
#include "app/online/AccountStore.h"

#include "app/dialogs/DialogLook.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "online/SharedSets.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/uloc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

TUpload* Upload = nullptr;

namespace {

void Info(const QString& text) { mq::MessageBox(text, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Information); }

void MainWindowForward()
{
    if (QWidget* main = OnlineHooks.MainWindow()) {
        main->show();
        main->raise();
    }
}

} // namespace

TUpload::TUpload(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Upload"));
    setWindowFlags(Qt::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    // The form's fields stand on a page of their designed size; a screen too
    // small for it scrolls the page.
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("PageArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setAlignment(Qt::AlignCenter);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(area);
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("Page"));
    int top = 10;
    // Lays out one row at `top` and moves down 32 pixels: the nine rows start at 10, 42, 74 and so
    // on, leaving top at 298, so Uploadovat stands at 303 and the help line at 343.
    auto row = [this, &top](const QString& caption, QWidget* control, const QString& note) {
        auto* label = new QLabel(caption, page_);
        label->setGeometry(15, top, 110, 22);
        control->setParent(page_);
        control->setGeometry(130, top, 220, 22);
        if (!note.isEmpty()) {
            // A note takes two lines where one is too short for it.
            auto* noteLabel = new QLabel(note, page_);
            noteLabel->setWordWrap(true);
            noteLabel->setGeometry(360, top - 4, 190, 30);
            // Every label, control and note goes into inputs_, which Busy hides and the event
            // filter watches.
            inputs_.push_back(noteLabel);
        }
        inputs_.push_back(label);
        inputs_.push_back(control);
        top += 32;
    };
    Nazev = new QLineEdit;
    Nazev->setObjectName(QStringLiteral("Nazev"));
    Nazev->setMaxLength(60);
    Priklad = new QLineEdit;
    Priklad->setObjectName(QStringLiteral("Priklad"));
    Klic = new QLineEdit;
    Klic->setObjectName(QStringLiteral("Klic"));
    Klic->setMaxLength(254);
    Komentar = new QLineEdit;
    Komentar->setObjectName(QStringLiteral("Komentar"));
    Komentar->setMaxLength(254);
    Jazyk1 = new QComboBox;
    Jazyk1->setObjectName(QStringLiteral("Jazyk1"));
    Jazyk2 = new QComboBox;
    Jazyk2->setObjectName(QStringLiteral("Jazyk2"));
    Uroven1 = new QComboBox;
    Uroven2 = new QComboBox;
    Skryty = new QCheckBox;
    Skryty->setObjectName(QStringLiteral("Skryty"));
    row(UiTexts::ShareName, Nazev, UiTexts::ShareNameNote);
    row(UiTexts::ShareExample, Priklad, QString());
    row(UiTexts::ShareTags, Klic, UiTexts::ShareTagsNote);
    row(UiTexts::ShareComment, Komentar, UiTexts::ShareCommentNote);
    row(UiTexts::ShareLanguage1, Jazyk1, UiTexts::ShareLanguage1Note);
    row(QString(), Uroven1, QString());
    row(UiTexts::ShareLanguage2, Jazyk2, UiTexts::ShareLanguage2Note);
    row(QString(), Uroven2, QString());
    row(UiTexts::ShareHidden, Skryty, QString());
    Generuj = new QPushButton(page_);
    Generuj->setGeometry(360, 42, 100, 24);
    Uploadovat = new QPushButton(page_);
    Uploadovat->setObjectName(QStringLiteral("Uploadovat"));
    Uploadovat->setGeometry(130, top + 5, 220, 32);
    inputs_.push_back(Generuj);
    inputs_.push_back(Uploadovat);
    LMessage = new QLabel(page_);
    LMessage->setGeometry(15, 180, 530, 30);
    LMessage->setAlignment(Qt::AlignCenter);
    LMessage->hide();
    Napoveda = new QLabel(page_);
    Napoveda->setObjectName(QStringLiteral("Napoveda"));
    Napoveda->setGeometry(15, top + 45, 530, 50);
    Napoveda->setWordWrap(true);
    area->setWidget(page_);
    connect(Generuj, &QPushButton::clicked, this, [this] { GenerujPriklad(); });
    connect(Uploadovat, &QPushButton::clicked, this, [this] { UploadovatClick(); });
    // Controls missing from this list, such as labels and level boxes, keep whatever hint is
    // already shown when hovered.
    hints_ = {{Priklad, UiTexts::ShareHintExample},  {Komentar, UiTexts::ShareHintComment},
              {Jazyk1, UiTexts::ShareHintLanguage1}, {Jazyk2, UiTexts::ShareHintLanguage2},
              {Generuj, UiTexts::ShareGenerate},     {Nazev, UiTexts::ShareHintName},
              {Skryty, UiTexts::ShareHintHidden},    {Uploadovat, UiTexts::ShareHintShare}};
    for (QWidget* w : inputs_)
        w->installEventFilter(this);
    Upload = this;
}

// The help line is as high as its longest hint: no hint is cut at the form's
// edge.
void TUpload::FitHelpLine()
{
    // Starts from the height the current text needs at the label's width, then measures each hint
    // in a throw-away label with the same font and wrapping.
    int height = Napoveda->heightForWidth(Napoveda->width());
    for (const auto& [control, hint] : hints_) {
        QLabel measure(hint);
        measure.setFont(Napoveda->font());
        measure.setWordWrap(true);
        height = std::max(height, measure.heightForWidth(Napoveda->width()));
    }
    Napoveda->resize(Napoveda->width(), height);
    // The page is fixed at 560 wide and ends 11 pixels below the help line; with the help line at
    // 343 and 50 high, bottom() is 392 and the page 403 high.
    page_->setFixedSize(560, Napoveda->geometry().bottom() + 11);
}

TUpload::~TUpload()
{
    if (Upload == this)
        Upload = nullptr;
}

void TUpload::FormCreate()
{
    setWindowTitle(UiTexts::ShareCaption);
    Generuj->setText(UiTexts::ShareGenerate);
    Uploadovat->setText(UiTexts::ShareNow);
    LMessage->setText(UiTexts::ShareCommunicating + QLatin1Char(' ') + UiTexts::WebSiteName + QStringLiteral(".."));
    Napoveda->setText(UiTexts::ShareHintDefault);
    FitHelpLine();
    for (QComboBox* box : {Jazyk1, Jazyk2})
        box->addItems(LanguageNames);
    // Each level list opens with its own undefined entry at index 0.
    Uroven1->addItems({UiTexts::ShareLevelUndefined1, UiTexts::ShareLevelBeginner, UiTexts::ShareLevelIntermediate,
                       UiTexts::ShareLevelAdvanced, UiTexts::ShareLevelNative});
    Uroven2->addItems({UiTexts::ShareLevelUndefined2, UiTexts::ShareLevelBeginner, UiTexts::ShareLevelIntermediate,
                       UiTexts::ShareLevelAdvanced, UiTexts::ShareLevelNative});
    setWindowOpacity(245.0 / 255.0);
}

// Needs FormCreate first, so the language lists are filled before their index is set. Any failure
// closes the form and returns false.
bool TUpload::start()
{
    TFolderTree* tree = OnlineHooks.Tree();
    TDMan* store = OnlineHooks.Store();
    const int node = OnlineHooks.SelectedFolder();
    // A missing tree or store, or a selected folder outside the tree, ends the share without a
    // message.
    if (!tree || !store || node < 0 || node >= tree->Count()) {
        close();
        return false;
    }
    // BuildShare fills Folders, Cards and Depth from the selected folder; an empty Cards or a
    // Depth above kMaxShareDepth stops with a message.
    BuildShare(*tree, *store, node, Folders, Cards, Depth);
    if (Cards.empty()) {
        Info(UiTexts::ShareNoCards);
        close();
        return false;
    }
    if (Depth > kMaxShareDepth) {
        Info(UiTexts::ShareTooDeep);
        close();
        return false;
    }
    // A language number past the list's end leaves no selection, which UploadovatClick refuses
    // until the user picks one.
    Jazyk1->setCurrentIndex(store->Header.Language1 < LanguageNames.size() ? store->Header.Language1 : -1);
    Jazyk2->setCurrentIndex(store->Header.Language2 < LanguageNames.size() ? store->Header.Language2 : -1);
    GenerujPriklad();
    Nazev->setText(tree->Node(node).Name);
    if (QWidget* main = OnlineHooks.MainWindow())
        main->lower();
    FitOnScreen(this, page_->size());
    show();
    return true;
}

void TUpload::GenerujPriklad() { Priklad->setText(GenerateExample(Cards)); }

void TUpload::Busy(bool busy)
{
    for (QWidget* w : inputs_)
        w->setVisible(!busy);
    LMessage->setVisible(busy);
    // The form fades by steps of one, as the wait goes on.
    for (int alpha = busy ? 245 : 200; busy ? alpha >= 200 : alpha <= 245; alpha += busy ? -1 : 1)
        setWindowOpacity(alpha / 255.0);
    mq::ProcessMessages();
}

void TUpload::UploadovatClick()
{
    // Checks run in order and stop at the first failure: a two-character name such as "Ab" is
    // refused, and tags under two characters need the user's yes, then become one space.
    if (Jazyk1->currentIndex() < 0 || Jazyk2->currentIndex() < 0)
        return Info(UiTexts::ShareLanguagesMissing);
    if (Nazev->text().size() < 3)
        return Info(UiTexts::ShareNameTooShort);
    if (Klic->text().size() < 2) {
        if (mq::MessageBox(UiTexts::ShareNoTags, UiTexts::Info, mq::Buttons::YesNo, mq::Icon::Question) != mq::IdYes)
            return;
        Klic->setText(QStringLiteral(" "));
    }
    if (Komentar->text().isEmpty())
        Komentar->setText(QStringLiteral(" "));

    Busy(true);
    TCommunication& client = OnlineClient();
    try {
        TZPRAVALOGIN notice;
        std::uint8_t status = 1;
        client.Handshake(AccountStore.AccountEmail, AccountStore.AccountPassword, rkShare, notice, status, 0);
        // A refused login with a server notice closes the form before showing the notice; without
        // one the form comes back for another try.
        if (status != 0) {
            if (notice.Present == 1) {
                close();
                ShowServerMessage(QString(), notice.zprava, QString(), UiTexts::ButtonOk);
            } else {
                Busy(false);
            }
            return;
        }
        // Database is reset each time, so no field from an earlier attempt is sent.
        Database = tdatabaze{};
        Database.Name = Nazev->text();
        Database.Example = Priklad->text();
        Database.Keywords = Klic->text();
        Database.Comment = Komentar->text();
        Database.Language1 = Jazyk1->currentIndex();
        Database.Language2 = Jazyk2->currentIndex();
        // An unselected level box gives -1, sent as 0, the undefined level.
        Database.Level1 = static_cast<std::uint8_t>(std::max(0, Uroven1->currentIndex()));
        Database.Level2 = static_cast<std::uint8_t>(std::max(0, Uroven2->currentIndex()));
        Database.Hidden = Skryty->isChecked() ? 1 : 0;
        std::uint8_t stored = 0;
        client.UploadDatabase(Database, static_cast<std::uint8_t>(Depth), Cards, Folders, stored);
        std::uint8_t still = 0;
        QString first, second;
        status = 0;
        client.ReadTransferStatus(status, still, first, second);
        // The form hides before the result; only a status of 1 brings a message, and the form
        // closes either way.
        hide();
        client.Disconnect();
        if (status == 1)
            ShowServerMessage(first, second, QString(), UiTexts::ButtonOk);
        MainWindowForward();
        close();
    } catch (const ECommunication&) {
        client.Disconnect();
        ShowConnectionFailed();
        MainWindowForward();
        Busy(false);
    }
}

bool TUpload::eventFilter(QObject* watched, QEvent* event)
{
    // Escape on any watched input brings the main window forward and closes the form; the key does
    // not reach the control.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        MainWindowForward();
        close();
        return true;
    }
    if (event->type() == QEvent::Enter) {
        for (const auto& [control, hint] : hints_) {
            if (control == watched)
                Napoveda->setText(hint);
        }
    } else if (event->type() == QEvent::Leave) {
        Napoveda->setText(UiTexts::ShareHintDefault);
    }
    return TForm::eventFilter(watched, event);
}

void ShareSelectedFolder()
{
    // Without a stored account email the sign-up form opens instead, with mode 0 and target 0.
    if (AccountStore.AccountEmail.isEmpty()) {
        OpenSignUpForm(0, 0);
        return;
    }
    auto* form = new TUpload();
    form->FormCreate();
    form->start();
}
