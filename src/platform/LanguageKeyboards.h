#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The keyboard layout the user last typed each flashcard language with, and the
// file "Keybords.key" that keeps it together with the speech component's
// always-speak flag of each language.
namespace mq {

constexpr int kKeyboardLanguages = 101;
constexpr int kKeyboardRecordSize = 5;
constexpr int kKeyboardFileSize = kKeyboardLanguages * kKeyboardRecordSize;
inline const QString KeyboardFileName = QStringLiteral("Keybords.key");

// Layout handles by language index; below 0 = none remembered. Nothing is
// remembered until the file is read: a 0 would be a layout no keyboard has.
extern std::array<std::int32_t, kKeyboardLanguages> LanguageKeyboardLayouts;

// Indexes outside 0..100 store nothing and read -1.
void SetLanguageKeyboard(std::int16_t language, std::int32_t handle);
std::int32_t GetLanguageKeyboard(std::int16_t language);
// Switches to the layout remembered for the language, if any.
void ActivateLanguageKeyboard(std::int16_t language);
// "[CS]" for a language remembered with a Czech layout; "[--]" when none is.
QString KeyboardCaption(std::int16_t language);
// ISO 639 name of the active layout's language ("cs").
QString CurrentLayoutName();

// "Keybords.key" in the working folder. Loading a missing file raises
// EInOutError and changes nothing; a file of another length gives what its whole
// records hold and leaves the other languages without a layout. Saving always
// writes the 505 bytes.
void LoadLanguageKeyboards();
void SaveLanguageKeyboards();

// The bytes of the file and their reading, apart from the disk.
QByteArray KeyboardFileBytes();
void ReadKeyboardFileBytes(const QByteArray& bytes);

} // namespace mq
