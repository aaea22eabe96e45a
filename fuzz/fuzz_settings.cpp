// The settings readers on arbitrary bytes: "Font.ini" as any text and
// "settings.dat" of any length. They must end without a crash, and fonts
// written back over the same bytes must read back as written.
#include "app/editor/EditorSettings.h"
#include "common/Exceptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    TEditorFonts fonts = DefaultEditorFonts();
    ParseFontIni(bytes, fonts);
    for (const mq::TFont& font : fonts) {
        if (font.CharSet < 0 || font.CharSet > 255 || font.Style < 0 || font.Style > 15)
            std::abort();
    }
    // Names as the file can hold them: one line, no outer blanks or quotes.
    for (mq::TFont& font : fonts)
        font.Name = font.Name.remove(QLatin1Char('"')).simplified();
    TEditorFonts again = DefaultEditorFonts();
    ParseFontIni(FontIniBytes(bytes, fonts), again);
    if (again != fonts)
        std::abort();

    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/settings.dat");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    TEditorSettings settings;
    TTestOptions options;
    try {
        ReadSettingsFile(path, settings, options);
        if (size < static_cast<std::size_t>(kSettingsFileSize))
            std::abort(); // a short file must fail
    } catch (const EInOutError&) {
        if (size >= static_cast<std::size_t>(kSettingsFileSize))
            std::abort();
    }
    if (EncodeSettings(settings, options) != bytes.left(kSettingsFileSize).leftJustified(kSettingsFileSize, '\0'))
        std::abort();
    return 0;
}
