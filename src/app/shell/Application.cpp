#include "app/shell/Application.h"

#include "app/dialogs/UDialogAnoNe.h"
#include "common/Exceptions.h"
#include "common/Messages.h"

#include <QMessageBox>

TApplicationObject::TApplicationObject(int& argc, char** argv) : QApplication(argc, argv) {}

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

int ShowQtMessageBox(const mq::MessageRequest& request)
{
    if (request.ownDialog && FDialogAnoNe) {
        FDialogAnoNe->SetTexts(request.text, request.caption, request.yesText, request.noText);
        return FDialogAnoNe->ShowModal() == 1 ? mq::IdYes : mq::IdNo;
    }
    QMessageBox box(QApplication::activeWindow());
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setWindowTitle(request.caption);
    switch (request.icon) {
    case mq::Icon::None: break;
    case mq::Icon::Information: box.setIcon(QMessageBox::Information); break;
    case mq::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case mq::Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case mq::Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (request.buttons) {
    case mq::Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case mq::Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case mq::Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case mq::Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (request.defaultAnswer) {
    case mq::IdYes: box.setDefaultButton(QMessageBox::Yes); break;
    case mq::IdNo: box.setDefaultButton(QMessageBox::No); break;
    default: break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return mq::IdOk;
    case QMessageBox::Yes: return mq::IdYes;
    case QMessageBox::No: return mq::IdNo;
    default: return mq::IdCancel; // closing the box is a cancel
    }
}

} // namespace

void InstallQtMessageBoxes()
{
    mq::SetMessageHandler(ShowQtMessageBox);
}

void PrepareBrowserEngine(bool runningAsAdministrator)
{
    if (runningAsAdministrator && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
