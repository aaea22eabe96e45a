#include "app/online/AccountStore.h"

#include "common/FileIo.h"
#include "common/Paths.h"

#include <QFile>

namespace {

const QString kAccountFile = QStringLiteral("account.dat");
const QString kHotKeysFile = QStringLiteral("hotkeys.dat");

QString OneLine(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

void LoadAccount(QString& email, QString& password)
{
    email.clear();
    password.clear();
    QFile file(mq::ResolvePath(kAccountFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() >= 2) {
        email = lines[0];
        password = lines[1];
    }
}

void SaveAccount(const QString& email, const QString& password)
{
    // The password is never readable by others, not even for the moment
    // between writing and renaming.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    mq::WriteFileAtomic(mq::ResolvePath(kAccountFile),
                        (OneLine(email) + QLatin1Char('\n') + OneLine(password) + QLatin1Char('\n')).toUtf8(),
                        ownerOnly);
}

TAccountStore AccountStore;

bool LoadGlobalHotKeysSwitch()
{
    QFile file(mq::ResolvePath(kHotKeysFile));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    return file.read(1) != "0";
}

void SaveGlobalHotKeysSwitch(bool on) { mq::WriteFileAtomic(mq::ResolvePath(kHotKeysFile), on ? "1" : "0"); }
