#include "app/online/AccountStore.h"

#include "common/FileIo.h"
#include "common/Paths.h"

namespace {

const QString kAccountFile = QStringLiteral("account.dat");
const QString kHotKeysFile = QStringLiteral("hotkeys.dat");
// An e-mail address and a password, and one digit: files far larger are not these.
constexpr qint64 kMaxAccountFileBytes = 64 * 1024;
constexpr qint64 kMaxHotKeysFileBytes = 4096;

// The file's bytes; none when it is missing.
QByteArray ReadIfThere(const QString& name, qint64 limit)
{
    return mq::ReadFileIfThere(mq::ResolvePath(name), limit).value_or(QByteArray());
}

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
    const QStringList lines =
        QString::fromUtf8(ReadIfThere(kAccountFile, kMaxAccountFileBytes)).split(QLatin1Char('\n'));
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

bool LoadGlobalHotKeysSwitch() { return !ReadIfThere(kHotKeysFile, kMaxHotKeysFileBytes).startsWith('0'); }

void SaveGlobalHotKeysSwitch(bool on) { mq::WriteFileAtomic(mq::ResolvePath(kHotKeysFile), on ? "1" : "0"); }
