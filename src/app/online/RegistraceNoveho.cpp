/*
 * Builds the sign-up form on a scrolling page: fixed name, e-mail and password fields and a
 * growing list of language rows. FormCreate must run before the form is shown, as it sets the
 * texts and the first row. AddJazyk and delJazyk add or drop the last row, then call LayOut, which
 * places the rows, links and button and sizes the page. UploadovatClick checks the fields, runs a
 * sign-up handshake and registration, and in mode 1 a second handshake that follows the target.
 */
#include "app/online/RegistraceNoveho.h"
#include "app/online/AccountStore.h"

#include "app/dialogs/DialogLook.h"
#include "app/dialogs/UMessageForms.h"
#include "app/online/OnlineHooks.h"
#include "app/online/Uautorizace.h"
#include "common/Messages.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

// Set by the constructor and cleared by the destructor only while it still points at this form.
TFRegNoveho* FRegNoveho = nullptr;

namespace {

constexpr int kRowHeight = 22;
constexpr int kFirstRowTop = 210;
constexpr int kDesignedWidth = 600;
constexpr int kNarrowestWidth = 440;

// A sorted copy for display only; Languages() maps the chosen text back through the unsorted
// LanguageNames.
QStringList SortedLanguageNames()
{
    QStringList names = LanguageNames;
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return names;
}

} // namespace

bool EmailLooksValid(const QString& text)
{
    for (qsizetype at = 1; at < text.size(); ++at) {
        if (text.at(at) != QLatin1Char('@'))
            continue;
        for (qsizetype dot = at + 2; dot + 1 < text.size(); ++dot) {
            if (text.at(dot) == QLatin1Char('.'))
                return true;
        }
    }
    return false;
}

TFRegNoveho::TFRegNoveho(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("FRegNoveho"));
    setWindowFlags(Qt::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    // The fields stand on a page as wide as the screen allows up to the
    // designed width; the page scrolls where the screen is too low for it.
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("PageArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(area);
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("Page"));
    page_->resize(kDesignedWidth, 400);
    area->setWidget(page_);
    Info = new TALabel(page_);
    Info->setObjectName(QStringLiteral("Info"));
    auto field = [this](int top, const QString& caption, int maxLength) {
        auto* label = new QLabel(caption, page_);
        label->setGeometry(22, top, 110, 22);
        auto* edit = new QLineEdit(page_);
        edit->setGeometry(136, top, 300, 22);
        edit->setMaxLength(maxLength);
        return edit;
    };
    Jmeno = field(90, UiTexts::SignUpName, 60);
    Jmeno->setObjectName(QStringLiteral("Jmeno"));
    Email = field(120, UiTexts::SignUpEmail, 60);
    Email->setObjectName(QStringLiteral("Email"));
    Heslo = field(150, UiTexts::SignUpPassword, 30);
    Heslo->setObjectName(QStringLiteral("Heslo"));
    Heslo->setEchoMode(QLineEdit::Password);
    auto* languages = new QLabel(UiTexts::SignUpLanguages, page_);
    languages->setGeometry(22, 180, 300, 22);
    AddLink = new TALabel(page_);
    AddLink->setObjectName(QStringLiteral("AddLink"));
    AddLink->OnAddress = [this](const QString&) { AddJazyk(); };
    RemoveLink = new TALabel(page_);
    RemoveLink->setObjectName(QStringLiteral("RemoveLink"));
    RemoveLink->OnAddress = [this](const QString&) { delJazyk(); };
    Uploadovat = new QPushButton(page_);
    Uploadovat->setObjectName(QStringLiteral("Uploadovat"));
    connect(Uploadovat, &QPushButton::clicked, this, [this] { UploadovatClick(); });
    // Only that exact address switches to the login form; others do nothing.
    Info->OnAddress = [this](const QString& adr) {
        if (adr != QLatin1String("3xSeno"))
            return;
        // Copied before close(), which with WA_DeleteOnClose schedules this form's deletion, so
        // the login form gets the same mode and target.
        const int mode = Mode;
        const int target = Target;
        close();
        OpenLoginForm(mode, target);
    };
    FRegNoveho = this;
}

TFRegNoveho::~TFRegNoveho()
{
    if (FRegNoveho == this)
        FRegNoveho = nullptr;
}

// Escape leaves the form as its title bar's close button does: what was typed goes with it.
void TFRegNoveho::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TForm::keyPressEvent(event);
}

void TFRegNoveho::FormCreate()
{
    // Pushes the main window back so the form is not hidden behind it.
    if (QWidget* main = OnlineHooks.MainWindow())
        main->lower();
    setWindowTitle(UiTexts::SignUpCaption);
    Info->setCaption(UiTexts::SignUpIntro);
    // The links are whole captions: a click anywhere on them acts.
    AddLink->setCaption(QStringLiteral("[") + UiTexts::SignUpAddLanguage + QStringLiteral("]add]"));
    RemoveLink->setCaption(QStringLiteral("[") + UiTexts::SignUpRemoveLanguage + QStringLiteral("]remove]"));
    Uploadovat->setText(UiTexts::SignUpButton);
    Rows.clear();
    AddJazyk();
}

void TFRegNoveho::NastavMod(int mode, int target)
{
    Mode = mode;
    Target = target;
    Uploadovat->setText(mode == 1 ? UiTexts::SignUpAndFollow : UiTexts::SignUpButton);
}

void TFRegNoveho::AddJazyk()
{
    Row row;
    const int k = static_cast<int>(Rows.size()) + 1;
    row.Label = new QLabel(UiTexts::SignUpLanguageRow + QString::number(k), page_);
    row.Language = new QComboBox(page_);
    // The first row's interface language is looked up by text in this sorted list; if its name is
    // missing, findText gives -1 and the combo has no selection.
    row.Language->addItems(SortedLanguageNames());
    // The first row offers the interface language, the others start at the top.
    if (k == 1)
        row.Language->setCurrentIndex(row.Language->findText(LanguageNames.at(kInterfaceLanguage)));
    row.Level = new QComboBox(page_);
    row.Level->addItems({UiTexts::SignUpLevelNative, UiTexts::SignUpLevelUpper, UiTexts::SignUpLevelIntermediate,
                         UiTexts::SignUpLevelBeginner});
    row.Level->setCurrentIndex(0);
    for (QWidget* w : std::initializer_list<QWidget*>{row.Label, row.Language, row.Level})
        w->show();
    Rows.push_back(row);
    LayOut();
}

void TFRegNoveho::delJazyk()
{
    // The form always keeps at least one row.
    if (Rows.size() < 2)
        return;
    // The row leaves Rows before its widgets are deleted, so LayOut never touches freed widgets.
    const Row row = Rows.back();
    Rows.pop_back();
    delete row.Label;
    delete row.Language;
    delete row.Level;
    LayOut();
}

void TFRegNoveho::LayOut()
{
    // Room for the page beside a scroll bar, should the screen be too low.
    const int room = RoomOnScreen(this).width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Example: with 1000 pixels of room the page is 600 wide and the remove link sits beside the
    // last row. With 500 the page is 500 wide, under 597, so the link goes below, next to the add
    // link.
    const int width = std::clamp(room, kNarrowestWidth, kDesignedWidth);
    Info->setGeometry(22, 10, width - 44, 70);
    int bottom = kFirstRowTop;
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        // Example: the third row (i = 2) has top 27 * 2 + 210 = 264 and ends at 286.
        const int top = (kRowHeight + 5) * static_cast<int>(i) + kFirstRowTop;
        Rows[i].Label->setGeometry(22, top, 110, kRowHeight);
        Rows[i].Language->setGeometry(136, top, 170, kRowHeight);
        Rows[i].Level->setGeometry(314, top, 180, kRowHeight);
        bottom = top + kRowHeight;
    }
    // Beside the last row where the page is wide enough, else beside "Add
    // another one".
    if (width >= 507 + 80 + 10)
        RemoveLink->setGeometry(507, bottom - kRowHeight, 80, kRowHeight);
    else
        RemoveLink->setGeometry(136 + 200 + 10, bottom + 10, 80, kRowHeight);
    RemoveLink->setVisible(Rows.size() >= 2);
    AddLink->setGeometry(136, bottom + 10, 200, kRowHeight);
    Uploadovat->setGeometry(136, bottom + 10 + kRowHeight + 30, 200, 30);
    // With one row: the row ends at 232, the button's top is 294 and its bottom() is 323, so the
    // page is 374 high.
    page_->setFixedSize(width, Uploadovat->geometry().bottom() + 51);
    // Open already, the form grows with its rows as far as the screen lets it.
    if (isVisible()) {
        resize(page_->size().boundedTo(RoomOnScreen(this)));
        CentreOnMainWindow(this);
    }
}

QSize TFRegNoveho::PageSize() const { return page_->size(); }

std::vector<TUceneJazyky> TFRegNoveho::Languages() const
{
    std::vector<TUceneJazyky> list;
    for (const Row& row : Rows) {
        TUceneJazyky language;
        language.Language = static_cast<std::int32_t>(LanguageNames.indexOf(row.Language->currentText()));
        // Level entries run from native to beginner, so index 0 gives 3 and index 3 gives 0.
        language.Level = static_cast<std::uint8_t>(3 - row.Level->currentIndex());
        list.push_back(language);
    }
    return list;
}

void TFRegNoveho::UploadovatClick()
{
    const std::vector<TUceneJazyky> languages = Languages();
    auto refuse = [](const QString& text) {
        mq::MessageBox(text, UiTexts::SignUpCaption, mq::Buttons::Ok, mq::Icon::Information);
    };
    if (Jmeno->text().isEmpty())
        return refuse(UiTexts::SignUpFillName);
    if (!EmailLooksValid(Email->text()))
        return refuse(UiTexts::SignUpBadEmail);
    if (Heslo->text().size() < 5)
        return refuse(UiTexts::SignUpShortPassword);
    // At least one row must be native, level 3.
    if (std::none_of(languages.begin(), languages.end(), [](const TUceneJazyky& l) { return l.Level == 3; }))
        return refuse(UiTexts::SignUpNoNative);
    std::set<std::int32_t> seen;
    for (const TUceneJazyky& l : languages) {
        // A row whose language was already seen is refused; two rows with no language count as the
        // same language.
        if (!seen.insert(l.Language).second)
            return refuse(UiTexts::SignUpLanguageTwice);
    }

    const QString name = Jmeno->text();
    const QString email = Email->text();
    const QString password = Heslo->text();
    const int mode = Mode;
    const int target = Target;
    TWaitWindow wait;
    TCommunication& client = OnlineClient();
    try {
        TZPRAVALOGIN notice;
        std::uint8_t status = 1;
        // The sign-up handshake sends no credentials. Status starts at 1, so unless the call sets
        // it to 0 the sign-up stops here.
        client.Handshake(QString(), QString(), rkSignUp, notice, status, 0);
        if (status != 0) {
            wait.Close();
            // A refused handshake shows the server's notice only when one came with it.
            if (notice.Present == 1)
                ShowServerNotice(QString(), notice.zprava, notice.odkaz);
            return;
        }
        QString message;
        std::uint8_t result = 0;
        client.RegisterUser(name, email, message, result, languages, password);
        client.Disconnect();
        QString followReply;
        if (result == 1) {
            // Only a result of 1 stores the account and closes the form; any other result just
            // shows the server's message with the form still open.
            StoreAccount(email, password);
            close();
            if (mode == 1) {
                // Follows with the credentials just stored. followReply stays empty unless this
                // handshake gives status 0.
                client.Handshake(AccountStore.AccountEmail, AccountStore.AccountPassword, rkFollow, notice, status, 0);
                if (status == 0)
                    client.Follow(target, followReply);
                client.Disconnect();
            }
        }
        wait.Close();
        // The follow reply, when there is one, comes first, two carriage returns above the sign-up
        // message.
        const QString text = followReply.isEmpty() ? message : followReply + QStringLiteral("\r\r") + message;
        ShowServerMessage(QString(), text, QString(), UiTexts::ButtonOk);
    } catch (const ECommunication&) {
        client.Disconnect();
        wait.Close();
        ShowConnectionFailed();
    }
}

void OpenLoginForm(int mode, int target)
{
    auto* form = new TAutorizace();
    form->FormCreate();
    form->NastavMod(mode, target);
    FitOnScreen(form, form->size());
    form->show();
}

void OpenSignUpForm(int mode, int target)
{
    auto* form = new TFRegNoveho();
    form->FormCreate();
    form->NastavMod(mode, target);
    // Fitted by the page size, which covers every row, rather than by the form's own size.
    FitOnScreen(form, form->PageSize());
    form->show();
}
