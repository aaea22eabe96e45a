/*
 * Builds the message box for a server's or the program's own notice, and the yes/no/cancel
 * question about saving a card. SetTexts fills both labels, escaping the message and adding the
 * link, then ZpravaStart sizes the box around them. ShowMessageWindow makes a self-deleting box,
 * disables the main window and shows the box without a modal loop; done gives the main window back
 * on any close. TellFileNotRead reports a read failure through a standard warning box.
 */
#include "app/dialogs/UMessageForms.h"

#include "app/dialogs/WebLinks.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "store/uloc.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

TLogzprava::TLogzprava() : TDialogForm({150, 80, 245, true, false, false})
{
    setObjectName(QStringLiteral("Logzprava"));
    setWindowTitle(UiTexts::ServerMessageTitle);
    zprava = new QLabel(this);
    zprava->setObjectName(QStringLiteral("zprava"));
    Chybove_Hlaseni = new QLabel(this);
    Chybove_Hlaseni->setObjectName(QStringLiteral("Chybove_Hlaseni"));
    QPalette red = Chybove_Hlaseni->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Chybove_Hlaseni->setPalette(red);
    // Only the link is rich text, light on the dark box: the server's words
    // are shown as written.
    zprava->setTextFormat(Qt::RichText);
    zprava->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // A clicked link passes the anchor's href to mq::OpenWebAddress.
    connect(zprava, &QLabel::linkActivated, this, [](const QString& address) { mq::OpenWebAddress(address); });
    BZnalost1 = MakeDialogButton(UiTexts::BtnOk, this, "BZnalost1");
    BZnalost1->resize(90, 28);
    BZnalost1->setDefault(true);
    // OK ends with result 1; the done override also re-enables the main window.
    connect(BZnalost1, &QPushButton::clicked, this, [this] { done(1); });
}

void TLogzprava::SetTexts(const QString& error, const QString& message, const QString& link)
{
    link_ = link.trimmed();
    Chybove_Hlaseni->setText(ShownText(error));
    // The message is HTML-escaped before newlines become <br>, so markup in the server's words
    // shows as text: "a<b" then a newline then "c" becomes a&lt;b<br>c.
    QString html = ShownText(message).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // A blank or all-space link adds nothing; otherwise it goes on its own line as an anchor whose
    // visible text is the address itself.
    if (!link_.isEmpty()) {
        if (!html.isEmpty())
            html += QStringLiteral("<br>");
        html += QStringLiteral("<a href=\"%1\" style=\"color:#FFE080\">%2</a>")
                    .arg(link_.toHtmlEscaped(), link_.toHtmlEscaped());
    }
    zprava->setText(html);
    ZpravaStart();
}

namespace {

TLogzprava* ShowMessageWindow(const QString& error, const QString& message, const QString& link)
{
    auto* box = new TLogzprava();
    // The box is freed once it closes, so a caller must not hold the returned pointer past that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->SetTexts(error, message, link);
    EnableMainWindow(false);
    CentreOnMainWindow(box);
    box->show();
    box->raise();
    return box;
}

} // namespace

void ShowServerNotice(const QString& error, const QString& message, const QString& link)
{
    ShowMessageWindow(error, message, link);
}

void ShowNotice(const QString& caption, const QString& message)
{
    // With no error text, ZpravaStart hides the red line; the caption is set after SetTexts has
    // laid the box out.
    ShowMessageWindow(QString(), message, QString())->setWindowTitle(caption);
}

void TLogzprava::ZpravaStart()
{
    QLabel* m = zprava;
    QLabel* e = Chybove_Hlaseni;
    QPushButton* b = BZnalost1;
    m->adjustSize();
    e->adjustSize();
    int w = 0;
    int clientHeight = 0;
    // An error text shorter than three characters counts as none. With an error, both labels take
    // the wider width. Example: message 40 high, error 20, button 28 gives error at y 10, message
    // at 40, button at 90 and a height of 128.
    if (e->text().size() >= 3) {
        w = std::max(m->width(), e->width());
        m->resize(w, m->height());
        e->resize(w, e->height());
        clientHeight = m->height() + 10 + 10 + e->height() + 10 + b->height() + 10;
        e->move(30, 10);
        e->show();
        m->move(30, e->height() + 20);
        b->move(0, m->height() + 20 + e->height() + 10);
    } else {
        e->hide();
        // Without an error the content is at least 90 wide, the button's width. Example: a message
        // 40 high sits at y 10, the button at 60, and the height is 98.
        w = std::max(m->width(), 90);
        clientHeight = m->height() + 10 + 10 + b->height() + 10;
        m->move(30, 10);
        b->move(0, m->height() + 20);
    }
    // A 30-pixel margin goes on each side, and the button is centred: a width of 200 gives 260,
    // and a 90-wide button lands at x 85.
    const int clientWidth = w + 60;
    setFixedSize(clientWidth, clientHeight);
    b->move((clientWidth - b->width()) / 2, b->y());
}

void TLogzprava::FadeOut()
{
    // All steps run in one call with no pause: from 245 the value ends at 59, and the opacity is
    // set at each step.
    while (alpha_ >= 60) {
        --alpha_;
        setWindowOpacity(alpha_ / 255.0);
    }
}

void TLogzprava::done(int code)
{
    // Every close path, OK or the window's own close, re-enables the main window before the base
    // handling.
    EnableMainWindow(true);
    TDialogForm::done(code);
}

TDialog_UlozSlovicko::TDialog_UlozSlovicko(QWidget* parent) : TDialogForm({382, 99, 244, true, false, false}, parent)
{
    setObjectName(QStringLiteral("Dialog_UlozSlovicko"));
    setWindowTitle(UiTexts::CaptionInfo);
    // Closing the window reports 3, the same as Storno.
    CloseCode = 3;
    Label1 = MakeDialogLabel(UiTexts::SaveCardAsk, this, "Label1");
    Label1->setGeometry(16, 10, 350, 40);
    Ano = MakeDialogButton(UiTexts::BtnYes, this, "Ano");
    Ano->setGeometry(46, 62, 90, 28);
    Ano->setDefault(true);
    Ne = MakeDialogButton(UiTexts::BtnNo, this, "Ne");
    Ne->setGeometry(146, 62, 90, 28);
    Storno = MakeDialogButton(UiTexts::BtnCancel, this, "Storno");
    Storno->setGeometry(246, 62, 90, 28);
    connect(Ano, &QPushButton::clicked, this, [this] { done(1); });
    connect(Ne, &QPushButton::clicked, this, [this] { done(2); });
    connect(Storno, &QPushButton::clicked, this, [this] { done(3); });
}

void TellFileNotRead(const Exception& error)
{
    mq::MessageBox(UiTexts::FileNotRead.arg(error.message()), UiTexts::CaptionWarning, mq::Buttons::Ok,
                   mq::Icon::Warning);
}
