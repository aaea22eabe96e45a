#include "store/ImportText.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/PooledTexts.h"
#include "store/uloc.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Windows-1252 at 0x80..0x9F; the five codes it leaves unassigned stay the
// control characters of the same number, as the platform's own conversion does.
constexpr std::array<char16_t, 32> kCp1252High{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *d++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

bool IsBlank(QChar c) { return c.unicode() <= 32; }

QStringView Trimmed(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && IsBlank(s[from]))
        ++from;
    while (to > from && IsBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

// The question and answer of a line, as parts of it.
void SplitLine(QStringView line, QChar delimiter, QStringView& question, QStringView& answer)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && (IsBlank(line[i]) || line[i] == delimiter))
        ++i;
    const qsizetype qFrom = i;
    while (i < n && line[i] != delimiter)
        ++i;
    question = Trimmed(line.mid(qFrom, i - qFrom));
    if (i < n)
        ++i; // the first delimiter
    const qsizetype aFrom = i;
    while (i < n && line[i] != delimiter)
        ++i;
    answer = Trimmed(line.mid(aFrom, i - aFrom));
}

} // namespace

QByteArray ReadImportFile(const QString& path, qint64 limit)
{
    const qint64 size = mq::FileSizeOf(path);
    if (size > limit)
        throw EFileUnusable(UiTexts::ImportFileTooLarge.arg(QDir::toNativeSeparators(path), mq::SizeText(size, true),
                                                            mq::SizeText(limit, false)));
    return mq::ReadWholeFile(path, limit);
}

QString DecodeImportText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeCp1252(bytes);
}

void SplitWordListLine(QStringView line, QChar delimiter, QString& question, QString& answer)
{
    QStringView q;
    QStringView a;
    SplitLine(line, delimiter, q, a);
    question = q.toString();
    answer = a.toString();
}

void ConvertWordList(QStringView text, QChar delimiter, std::vector<TVocabulary>& cards)
{
    // The table is made once, for as many cards as there are line breaks, and
    // the texts share large blocks: two heap blocks for each of a hundred
    // thousand lines, and the table doubling its way up, would cost the
    // import several times the splitting of its lines.
    const std::size_t needed =
        cards.size() + static_cast<std::size_t>(std::count(text.utf16(), text.utf16() + text.size(), u'\n')) + 1;
    if (needed > cards.capacity())
        cards.reserve(std::max(needed, 2 * cards.capacity()));
    mq::PooledTexts texts;
    const auto keep = [&texts](QStringView part) { return part.isEmpty() ? part.toString() : texts.Keep(part); };
    const qsizetype n = text.size();
    qsizetype from = 0;
    const TVocabulary card;
    while (from < n) {
        qsizetype end = from;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        QStringView question;
        QStringView answer;
        SplitLine(text.mid(from, end - from), delimiter, question, answer);
        if (!question.isEmpty() || !answer.isEmpty()) {
            // Every other field of the card stays as a new card has it.
            cards.push_back(card);
            cards.back().Question = keep(question);
            cards.back().Answer = keep(answer);
        }
        from = end + 1;
        if (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n')
            ++from;
    }
}

QString OrezatDoVyskytuRetezce(const QString& marker, const QString& text)
{
    if (marker.isEmpty())
        return text;
    qsizetype k = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != marker[k]) {
            k = 0;
            continue;
        }
        // Everything after the marker is kept, its last character too: the
        // text need not end with a line break, and that character would then
        // be the last letter of the last answer.
        if (++k == marker.size())
            return text.mid(i + 1);
    }
    return text;
}
