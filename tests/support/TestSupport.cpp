#include "TestSupport.h"

#include "common/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace mqtest {

TempWorkDir::TempWorkDir() : previous_(mq::WorkDir())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    mq::SetWorkDir(dir_.path());
}

TempWorkDir::~TempWorkDir() { mq::SetWorkDir(previous_); }

QString TempWorkDir::file(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

void TempWorkDir::write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = file(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray TempWorkDir::read(const QString& relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + relative.toStdString());
    return f.readAll();
}

bool TempWorkDir::exists(const QString& relative) const { return QFileInfo::exists(file(relative)); }

QString FixturePath(const QString& relative) { return QStringLiteral(MQ_FIXTURES_DIR "/") + relative; }

QByteArray ReadFixture(const QString& relative)
{
    QFile f(FixturePath(relative));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + relative.toStdString());
    return f.readAll();
}

QByteArray Hex(const char* text)
{
    QByteArray compact;
    for (const char* p = text; *p; ++p) {
        if (!QChar::isSpace(static_cast<unsigned char>(*p)))
            compact.append(*p);
    }
    return QByteArray::fromHex(compact);
}

} // namespace mqtest
