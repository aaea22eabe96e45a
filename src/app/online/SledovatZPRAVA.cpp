/*
 * Shows the server's words in a modal dialog. ZpravaText fills the error label, the message label
 * and the buttons, then sizes the window from the message's fitted width and the labels' text
 * heights and centres it. A button sets Result and accepts, and Escape rejects. Every closing
 * brings the main window forward again.
 */
#include "app/online/SledovatZPRAVA.h"

#include "app/dialogs/DialogLook.h"

#include "app/dialogs/WebLinks.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "app/online/Uautorizace.h"
#include "online/Communicate.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 32;

// Called from done(), so the main window that the constructor lowered comes back to the front
// however this window closes.
void MainWindowForward()
{
    if (QWidget* main = OnlineHooks.MainWindow()) {
        main->raise();
        main->activateWindow();
    }
}

mq::TFont TextFont()
{
    mq::TFont font;
    font.Size = 10; // 13 pixels
    return font;
}

} // namespace

TSledovaciZprava::TSledovaciZprava(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SledovaciZprava"));
    setWindowTitle(UiTexts::MessageFrom + UiTexts::WebSiteName);
    Chybove_Hlaseni = new TALabel(this);
    Chybove_Hlaseni->setObjectName(QStringLiteral("Chybove_Hlaseni"));
    mq::TFont red = TextFont();
    red.Color = 0x000000C0;
    Chybove_Hlaseni->setFont(red);
    zprava = new TALabel(this);
    zprava->setObjectName(QStringLiteral("zprava"));
    zprava->setFont(TextFont());
    // Both labels show links at their text's size, underlined and in a link colour.
    for (TALabel* label : {Chybove_Hlaseni, zprava}) {
        mq::TFont link = label->Font();
        link.Color = 0x00C06000;
        link.Style = mq::fsUnderline;
        label->setAdrFont(link);
    }
    QFont buttonFont = font();
    buttonFont.setPixelSize(17);
    BZnalost1 = new QPushButton(this);
    BZnalost1->setObjectName(QStringLiteral("BZnalost1"));
    BZnalost2 = new QPushButton(this);
    BZnalost2->setObjectName(QStringLiteral("BZnalost2"));
    for (QPushButton* b : {BZnalost1, BZnalost2}) {
        b->setFont(buttonFont);
        b->resize(kButtonWidth, kButtonHeight);
        b->setAutoDefault(false);
    }
    // Result tells the caller which button closed the window; Escape or a link leaves it at 0.
    connect(BZnalost1, &QPushButton::clicked, this, [this] {
        Result = 1;
        accept();
    });
    connect(BZnalost2, &QPushButton::clicked, this, [this] {
        Result = 2;
        accept();
    });
    Chybove_Hlaseni->OnAddress = [this](const QString& adr) { Chybove_HlaseniAddress(adr); };
    zprava->OnAddress = [this](const QString& adr) { zpravaAddress(adr); };
    if (QWidget* main = OnlineHooks.MainWindow())
        main->lower();
}

void TSledovaciZprava::ZpravaText(const QString& error, const QString& message, const QString& second,
                                  const QString& first)
{
    Chybove_Hlaseni->setCaption(error);
    zprava->setCaption(message);
    BZnalost1->setText(first);
    BZnalost2->setText(second);
    BZnalost2->setVisible(!second.isEmpty());

    const int m = zprava->FitWidth();
    // Example: a message 300 wide gives 300 + 50 + 30 = 380. One 200 wide gives the minimum of
    // 250. One 560 wide, not under 550, gives 600.
    int width = m < kMaxWidth - 2 * kMargin ? (m > kMinWidth ? m + 2 * kMargin + 30 : kMinWidth) : kMaxWidth;
    // Any error text widens the window, even one too short to be shown.
    if (!error.isEmpty())
        width = kMaxWidth;
    // A screen narrower than that takes the words on more lines.
    width = std::min(width, RoomOnScreen(this).width());
    const int textWidth = width - 2 * kMargin;

    int errorHeight = 0;
    int top = kGap;
    // An error line under 3 characters is hidden, though it still widened the window above.
    if (error.size() >= 3) {
        errorHeight = Chybove_Hlaseni->TextHeight(textWidth);
        Chybove_Hlaseni->setGeometry(kMargin, kGap, textWidth, errorHeight);
        Chybove_Hlaseni->show();
        top = errorHeight + 2 * kGap;
    } else {
        Chybove_Hlaseni->hide();
    }
    const int messageHeight = zprava->TextHeight(textWidth);
    zprava->setGeometry(kMargin, top, textWidth, messageHeight);
    // Example with no error and a 40-pixel message: the message sits at 10, the buttons at 60, and
    // the window is 40 + 10 + 32 + 25 = 107 high.
    const int buttonsTop = messageHeight + errorHeight + (errorHeight > 0 ? 3 : 2) * kGap;
    const int height = errorHeight + messageHeight + kGap + kButtonHeight + kMargin;

    if (BZnalost2->isHidden()) {
        BZnalost1->move((width - kButtonWidth) / 2, buttonsTop);
    } else {
        // Two buttons are centred as a pair with one gap between them.
        const int left = (width - 2 * kButtonWidth - kGap) / 2;
        BZnalost1->move(left, buttonsTop);
        BZnalost2->move(left + kButtonWidth + kGap, buttonsTop);
    }
    setFixedSize(width, height);
    CentreOnMainWindow(this);
}

void TSledovaciZprava::Chybove_HlaseniAddress(const QString& adr)
{
    if (!adr.isEmpty())
        mq::OpenWebAddress(adr);
}

void TSledovaciZprava::zpravaAddress(const QString& adr)
{
    // The empty link leaves this window and any open login form for a new sign-up form in mode 0.
    if (adr.isEmpty()) {
        reject();
        if (Autorizace)
            Autorizace->close();
        OpenSignUpForm(0, 0);
        return;
    }
    if (!IsWebAddress(adr))
        return;
    OnlineHooks.OpenCatalogue(adr);
}

void TSledovaciZprava::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Every closing, whether by a button, Escape or a link, passes here.
void TSledovaciZprava::done(int r)
{
    QDialog::done(r);
    MainWindowForward();
}
