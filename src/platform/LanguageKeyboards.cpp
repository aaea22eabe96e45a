/*
 * Keeps the remembered layout handle of each flashcard language in a global array and converts it
 * to and from the keyboard file: 101 records of five little-endian bytes, a 32-bit handle then a
 * byte with the speech component's always-speak flag. Every lookup goes through Valid, so
 * out-of-range indexes neither store nor read.
 */
#include "platform/LanguageKeyboards.h"

#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Paths.h"
#include "platform/KeyboardLayouts.h"
#include "platform/Locales.h"
#include "platform/MSpeech.h"

#include <QByteArray>

namespace mq {

// Every entry starts at -1, none remembered.
std::array<std::int32_t, kKeyboardLanguages> LanguageKeyboardLayouts = [] {
    std::array<std::int32_t, kKeyboardLanguages> none;
    none.fill(-1);
    return none;
}();

namespace {

bool Valid(std::int16_t language) { return language >= 0 && language < kKeyboardLanguages; }

} // namespace

void SetLanguageKeyboard(std::int16_t language, std::int32_t handle)
{
    if (Valid(language))
        LanguageKeyboardLayouts[size_t(language)] = handle;
}

std::int32_t GetLanguageKeyboard(std::int16_t language)
{
    return Valid(language) ? LanguageKeyboardLayouts[size_t(language)] : -1;
}

void ActivateLanguageKeyboard(std::int16_t language)
{
    const std::int32_t handle = GetLanguageKeyboard(language);
    if (handle < 0)
        return;
    // Only the language id in the low 16 bits is passed on.
    ActivateKeyboardLayout(std::uint32_t(handle) & 0xFFFF, 0);
}

QString KeyboardCaption(std::int16_t language)
{
    const std::int32_t handle = GetLanguageKeyboard(language);
    if (handle < 0)
        return QStringLiteral("[--]");
    return QLatin1Char('[') + Iso639Name(std::uint16_t(handle & 0xFFFF)).toUpper() + QLatin1Char(']');
}

QString CurrentLayoutName() { return Iso639Name(std::uint16_t(GetKeyboardLayout() & 0xFFFF)); }

QByteArray KeyboardFileBytes()
{
    LeWriter out(kKeyboardFileSize);
    for (int language = 0; language < kKeyboardLanguages; ++language) {
        out.i32(LanguageKeyboardLayouts[size_t(language)]);
        // Any flag other than 1 is written as 0, and reading maps it the same way.
        out.u8(TMSpeech::AlwaysSpeak(language) == 1 ? 1 : 0);
    }
    return out.take();
}

void ReadKeyboardFileBytes(const QByteArray& bytes)
{
    LeReader in(bytes);
    for (int language = 0; language < kKeyboardLanguages; ++language) {
        // Once a record cannot be read whole, that language and all later ones get -1 and keep
        // their always-speak flags: a 12-byte file sets languages 0 and 1 and ignores its last two
        // bytes.
        if (!in.canRead(kKeyboardRecordSize)) {
            LanguageKeyboardLayouts[size_t(language)] = -1;
            continue;
        }
        LanguageKeyboardLayouts[size_t(language)] = in.i32();
        TMSpeech::SetAlwaysSpeak(language, in.u8() == 1 ? 1 : 0);
    }
}

void LoadLanguageKeyboards()
{
    // The file is 505 bytes; one far larger is not a keyboard file.
    constexpr qint64 kLimit = 64 * 1024;
    ReadKeyboardFileBytes(ReadWholeFile(ResolvePath(KeyboardFileName), kLimit));
}

void SaveLanguageKeyboards() { WriteFileAtomic(ResolvePath(KeyboardFileName), KeyboardFileBytes()); }

} // namespace mq
