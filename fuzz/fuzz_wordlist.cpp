// The word-list import on arbitrary bytes: decoding, splitting at every
// delimiter and the marker cut must end without a crash, and every pair made
// has a side and no blank at either end.
#include "store/ImportText.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool Trimmed(const QString& s) { return s.isEmpty() || (s.front().unicode() > 32 && s.back().unicode() > 32); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeImportText(bytes);
    for (const char16_t d : kWordListDelimiters) {
        std::vector<TVocabulary> cards;
        ConvertWordList(text, QChar(d), cards);
        for (const TVocabulary& c : cards) {
            Check(!c.Question.isEmpty() || !c.Answer.isEmpty());
            Check(Trimmed(c.Question) && Trimmed(c.Answer));
            Check(!c.Question.contains(QChar(d)) && !c.Answer.contains(QChar(d)));
        }
    }
    const QString marker = text.left(3);
    const QString cut = OrezatDoVyskytuRetezce(marker, text.mid(3));
    Check(cut.size() <= text.size() - marker.size());
    Check(text.mid(3).endsWith(cut));
    return 0;
}
