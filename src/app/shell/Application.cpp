#include "app/shell/Application.h"

#include "app/dialogs/DialogLook.h"
#include "app/dialogs/UDialogAnoNe.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "widgets/MainWindow.h"

#include <QMessageBox>

TApplicationObject::TApplicationObject(int& argc, char** argv) : QApplication(argc, argv)
{
    // The program ends with its main window (mq::EndProgram), not with
    // whichever of its windows happens to close last.
    setQuitOnLastWindowClosed(false);
}

bool TApplicationObject::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& e) {
        mq::MessageBox(e.message(), Application.Title, mq::Buttons::Ok, mq::Icon::Error);
    } catch (const std::exception& e) {
        mq::MessageBox(QString::fromLocal8Bit(e.what()), Application.Title, mq::Buttons::Ok, mq::Icon::Error);
    }
    return false;
}

namespace {

// A box stands over the main window, as every dialog of the program does,
// whichever window was active when it was asked: a click in a window that
// the window manager (or the lack of one) never activated leaves no active
// window, and Qt would then centre the box on the screen.
class TMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box knows its size only now, as it lays out its text.
        QMessageBox::showEvent(event);
        CentreOnMainWindow(this);
    }
};

int ShowQtMessageBox(const mq::MessageRequest& request)
{
    if (request.ownDialog && FDialogAnoNe) {
        FDialogAnoNe->SetTexts(request.text, request.caption, request.yesText, request.noText);
        return FDialogAnoNe->ShowModal() == 1 ? mq::IdYes : mq::IdNo;
    }
    QWidget* over = QApplication::activeWindow();
    TMessageBox box(over ? over : mq::MainWindow());
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setWindowTitle(request.caption);
    switch (request.icon) {
    case mq::Icon::None:
        break;
    case mq::Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case mq::Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mq::Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case mq::Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (request.buttons) {
    case mq::Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case mq::Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case mq::Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case mq::Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (request.defaultAnswer) {
    case mq::IdYes:
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case mq::IdNo:
        box.setDefaultButton(QMessageBox::No);
        break;
    default:
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return mq::IdOk;
    case QMessageBox::Yes:
        return mq::IdYes;
    case QMessageBox::No:
        return mq::IdNo;
    default:
        return mq::IdCancel; // closing the box is a cancel
    }
}

} // namespace

void InstallQtMessageBoxes() { mq::SetMessageHandler(ShowQtMessageBox); }

void PrepareBrowserEngine(bool runningAsAdministrator)
{
    if (runningAsAdministrator && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
