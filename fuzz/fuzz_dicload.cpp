// Loads arbitrary bytes as a dictionary file and checks what a loaded dictionary
// promises: headwords in strict order, each one found again, translations that
// are already in their written comma-list form, and search positions that keep
// the order.
#include "store/dicload.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

int Order(const TDicLoad& d, const QString& word, const TDicLoadItem& item, bool exact)
{
    if (d.CollationOn()) {
        const QByteArray key = d.CollationKey(word);
        const QByteArray itemKey = d.CollationKey(item.Word);
        const int c = std::memcmp(key.constData(), itemKey.constData(),
                                  static_cast<std::size_t>(std::min(key.size(), itemKey.size())));
        if (c != 0)
            return c;
        if (key.size() != itemKey.size())
            return key.size() < itemKey.size() ? -1 : 1;
        if (!exact)
            return 0;
    }
    // Headwords of equal keys go by UTF-16 code units.
    const std::u16string_view a(reinterpret_cast<const char16_t*>(word.utf16()), static_cast<std::size_t>(word.size()));
    const std::u16string_view b(reinterpret_cast<const char16_t*>(item.Word.utf16()),
                                static_cast<std::size_t>(item.Word.size()));
    return a.compare(b);
}

// Find's answer for a probe: an equal item, or the first greater one, or -1
// when every item sorts before the probe.
void CheckFind(TDicLoad& d, const QString& probe)
{
    const int pos = d.Find(probe);
    if (pos < 0) {
        Check(d.Count() == 0 || Order(d, probe, d.Item(d.Count() - 1), false) > 0);
        return;
    }
    Check(pos < d.Count());
    const int here = Order(d, probe, d.Item(pos), false);
    Check(here <= 0);
    Check(d.LastSearchExact() == (here == 0));
    if (here < 0 && pos > 0)
        Check(Order(d, probe, d.Item(pos - 1), false) > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TDicLoad d;
    const int count = d.LoadFromBytes(bytes);
    Check(count == -1 || count == d.Count());

    for (int i = 0; i < d.Count(); ++i) {
        const TDicLoadItem& item = d.Item(i);
        if (i > 0)
            Check(Order(d, item.Word, d.Item(i - 1), true) > 0);
        Check(WriteCommaText(ReadCommaText(item.Translations)) == item.Translations);
        CheckFind(d, item.Word);
        CheckFind(d, item.Word + QChar(u'~'));
        CheckFind(d, item.Word.left(item.Word.size() / 2));
    }

    // The bytes as a comma list: writing what was read reads back the same.
    const QStringList list = ReadCommaText(QString::fromUtf8(bytes));
    Check(ReadCommaText(WriteCommaText(list)) == list);
    return 0;
}
