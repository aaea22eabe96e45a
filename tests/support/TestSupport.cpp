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

namespace {

void PutDicString(QByteArray& out, const QByteArray& utf8)
{
    out.append(static_cast<char>(utf8.size() >> 8));
    out.append(static_cast<char>(utf8.size() & 0xFF));
    out.append(utf8);
}

} // namespace

QByteArray DicFile(const QString& alphabet, const QByteArray& groups,
                   const std::vector<std::pair<QString, QString>>& entries)
{
    QByteArray out("pocketLex v1.0PC");
    for (const char* h : {"title", "", "", "v1"})
        PutDicString(out, h);
    PutDicString(out, alphabet.toUtf8());
    out.append(groups);
    for (const auto& [word, translations] : entries) {
        PutDicString(out, word.toUtf8());
        PutDicString(out, translations.toUtf8());
    }
    return out;
}

} // namespace mqtest
