/*
 * Keeps the editor's options in two forms: a fixed 144-byte little-endian image of TEditorSettings
 * and TTestOptions, and an INI file with one section per work-form font. One field list, Fields,
 * drives both the Writer and the Reader, so encoding and decoding cannot drift apart.
 * ReadSettingsFile lays the file's bytes over an encoding of the records' current values and then
 * decodes the result. The fonts go through IniDocument, which parses the old file, replaces or
 * appends only the five keys of each font section, and writes everything else back in its original
 * order.
 */
#include "app/editor/EditorSettings.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"

#include <QStringList>

// ParseFontIni and FontIniBytes index this by font index, so entry i must remain the section of
// fonts[i].
const std::array<const char*, 4> kFontSections = {"seznamy", "editace", "zkouseni", "zkouseniChyba"};

namespace {

// The settings are 144 bytes and the fonts' file some hundred; files far
// larger are not theirs.
constexpr qint64 kMaxSettingsFileBytes = 64 * 1024;
constexpr qint64 kMaxFontIniBytes = 64 * 1024;

// One list of the fields in file order serves reading and writing.
struct Writer {
    mq::LeWriter out;
    void operator()(std::uint8_t& v) { out.u8(v); }
    void operator()(std::uint16_t& v) { out.u16(v); }
    void operator()(std::int32_t& v) { out.i32(v); }
    // Reserved arrays go byte by byte, so a block of unknown bytes comes back exactly where it was
    // read.
    template <size_t N> void operator()(std::array<std::uint8_t, N>& a)
    {
        for (std::uint8_t& b : a)
            out.u8(b);
    }
};

// Consumes bytes strictly in call order, so it decodes exactly what Writer produced from the same
// field list.
struct Reader {
    mq::LeReader in;
    void operator()(std::uint8_t& v) { v = in.u8(); }
    void operator()(std::uint16_t& v) { v = in.u16(); }
    void operator()(std::int32_t& v) { v = in.i32(); }
    template <size_t N> void operator()(std::array<std::uint8_t, N>& a)
    {
        for (std::uint8_t& b : a)
            b = in.u8();
    }
};

// The order of io calls is the file layout, and the comma operator keeps it left to right. The
// sizes add up to 128 bytes for the settings (Unused83 covers offsets 83 to 127) and 16 for the
// test options (128 to 143). Each Unused name is its field's offset: EditColor starts at 12, just
// after Unused10's two bytes.
template <class Io> void Fields(Io& io, TEditorSettings& s, TTestOptions& t)
{
    io(s.Unused0), io(s.ZTretiObr), io(s.ZStatusB), io(s.CZopakujZa), io(s.CZopakujKolikrat);
    io(s.ZAutomatickyDT), io(s.CMinCas), io(s.Unused7), io(s.ConfirmDelete), io(s.ZDenniProcStart);
    io(s.Unused10), io(s.EditColor), io(s.TestColor), io(s.WrongColor), io(s.Unused24), io(s.NoDTInfo);
    io(s.PlovouciNap), io(s.Unused27), io(s.UzavreniDatab), io(s.Unused33), io(s.WindowLeft), io(s.WindowTop);
    io(s.SplitterPos), io(s.WindowWidth), io(s.WindowHeight), io(s.ImportOptions), io(s.Unused73);
    io(s.ImportSeparator), io(s.ImportOptions2), io(s.Maximized), io(s.HintBalloons), io(s.FirstTimeBalloon);
    io(s.Unused83);
    io(t.OnlyNew), io(t.RandomOrder), io(t.Unused130), io(t.Switch), io(t.Unused133), io(t.Flag134);
    io(t.Unused135), io(t.Flag139), io(t.Unused140);
}

// A minimal INI document that keeps what it does not know: sections and keys in
// file order, names compared without regard to case as the profile routines do.
struct IniDocument {
    struct Section {
        QString name;
        QStringList lines; // "key=value" and anything else found in the section
    };
    QStringList preamble;
    std::vector<Section> sections;

    // Splits on LF and drops a trailing CR, so both line endings are read. Blank lines are dropped
    // and are not written back. Lines before the first header go to the preamble.
    static IniDocument Parse(const QByteArray& bytes)
    {
        IniDocument doc;
        const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
                // The name is the text between '[' and the first ']', trimmed: "  [ editace ] x"
                // gives "editace", and the text after ']' is lost.
                doc.sections.push_back({trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed(), {}});
                continue;
            }
            if (trimmed.isEmpty())
                continue;
            (doc.sections.empty() ? doc.preamble : doc.sections.back().lines).append(line);
        }
        return doc;
    }

    // Returns the first case-insensitive match, so a later section with the same name is never
    // read or updated.
    Section* Find(const QString& name)
    {
        for (Section& s : sections) {
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        }
        return nullptr;
    }

    static int KeyLine(const Section& section, const QString& key)
    {
        for (int i = 0; i < section.lines.size(); ++i) {
            const QString& line = section.lines[i];
            const int eq = int(line.indexOf(QLatin1Char('=')));
            // eq > 0 skips lines with no '=' and lines whose key is empty.
            if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // Takes the trimmed text after the first '='. On false, value keeps what it held, so callers
    // that reuse the variable must test the result.
    bool Value(const QString& section, const QString& key, QString& value)
    {
        Section* s = Find(section);
        if (!s)
            return false;
        const int i = KeyLine(*s, key);
        if (i < 0)
            return false;
        const QString& line = s->lines[i];
        value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        // A lone '"' has size 1 and is kept as it is.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2); // a quoted value is read without its quotes
        return true;
    }

    // A missing section is appended at the end and a missing key at its section's end. Only the
    // first matching line is replaced.
    void Set(const QString& section, const QString& key, const QString& value)
    {
        Section* s = Find(section);
        if (!s) {
            sections.push_back({section, {}});
            s = &sections.back();
        }
        const int i = KeyLine(*s, key);
        if (i < 0) {
            s->lines.append(key + QLatin1Char('=') + value);
            return;
        }
        QString& line = s->lines[i]; // the key keeps the spelling it has in the file
        line = line.left(line.indexOf(QLatin1Char('='))) + QLatin1Char('=') + value;
    }

    // Each line gets CR LF, the last one too, and the result is UTF-8.
    QByteArray Serialize() const
    {
        QString text;
        const QString crlf = QStringLiteral("\r\n");
        for (const QString& line : preamble)
            text += line + crlf;
        for (const Section& s : sections) {
            text += QLatin1Char('[') + s.name + QLatin1Char(']') + crlf;
            for (const QString& line : s.lines)
                text += line + crlf;
        }
        return text.toUtf8();
    }
};

} // namespace

// Fields needs non-const references because Reader shares it, so the encoding works on copies and
// leaves the caller's records unchanged; the result is always 144 bytes.
QByteArray EncodeSettings(const TEditorSettings& settings, const TTestOptions& options)
{
    Writer writer;
    TEditorSettings s = settings;
    TTestOptions t = options;
    Fields(writer, s, t);
    return writer.out.take();
}

void ReadSettingsFile(const QString& path, TEditorSettings& settings, TTestOptions& options)
{
    // Bytes past 144 are ignored, so a longer file within the size limit still reads its first 144
    // bytes.
    const QByteArray bytes = mq::ReadWholeFile(path, kMaxSettingsFileBytes).left(kSettingsFileSize);
    // What the file has lands in the records over what they held, as a block
    // read does; a short file then fails like a missing one.
    QByteArray image = EncodeSettings(settings, options);
    // Example: a 100-byte file replaces offsets 0 to 99. Offsets 100 to 127 of Unused83 and the
    // whole test-options record keep the values they held.
    image.replace(0, bytes.size(), bytes);
    Reader reader{mq::LeReader(image)};
    Fields(reader, settings, options);
    // The throw comes after decoding, so the caller gets the updated records and the error
    // together.
    if (bytes.size() < kSettingsFileSize)
        throw EInOutError(QStringLiteral("Read beyond end of file: ") + path);
}

void WriteSettingsFile(const QString& path, const TEditorSettings& settings, const TTestOptions& options)
{
    mq::WriteFileAtomic(path, EncodeSettings(settings, options));
}

// Fields left unset here include the window placement, ConfirmDelete, NoDTInfo, the import
// options, OnlyNew and Switch.
void ApplySettingsDefaults(TEditorSettings& s, TTestOptions& t)
{
    s.ZTretiObr = 0;
    s.ZStatusB = 0;
    s.CZopakujZa = 2;
    s.CZopakujKolikrat = 0;
    s.ZAutomatickyDT = 1;
    s.CMinCas = 0;
    s.ZDenniProcStart = 0;
    s.EditColor = mq::clWhite;
    s.TestColor = mq::clWhite;
    s.WrongColor = mq::clWhite;
    s.PlovouciNap = 1;
    s.UzavreniDatab = 1;
    s.SplitterPos = 190;
    s.Maximized = 0;
    s.HintBalloons = 1;
    s.FirstTimeBalloon = 1;
    t.RandomOrder = 0;
    t.Flag134 = 1;
    t.Flag139 = 1;
}

TEditorFonts DefaultEditorFonts()
{
    TEditorFonts fonts;
    // The lists' font (index 0) is size 8 and the other three are size 16; only index 3, the
    // wrong-answer font, is red.
    const int sizes[4] = {8, 16, 16, 16};
    for (int i = 0; i < 4; ++i) {
        fonts[i].Name = QStringLiteral("Arial Unicode MS");
        fonts[i].CharSet = mq::DEFAULT_CHARSET;
        fonts[i].Color = mq::clBlack;
        fonts[i].Size = sizes[i];
        fonts[i].Style = 0;
    }
    fonts[3].Color = mq::clRed;
    return fonts;
}

void ReadFontIni(const QString& path, TEditorFonts& fonts)
{
    // With no file there, nothing is parsed and the fonts keep their values.
    if (const auto bytes = mq::ReadFileIfThere(path, kMaxFontIniBytes))
        ParseFontIni(*bytes, fonts);
}

void ParseFontIni(const QByteArray& bytes, TEditorFonts& fonts)
{
    IniDocument doc = IniDocument::Parse(bytes);
    for (size_t i = 0; i < fonts.size(); ++i) {
        const QString section = QString::fromLatin1(kFontSections[i]);
        mq::TFont& font = fonts[i];
        QString value;
        // Numbers as the profile readers take them: decimal, or hexadecimal after
        // "$" or "0x"; anything else leaves the value as it is.
        const auto number = [&](const char* key, auto& field) {
            if (!doc.Value(section, QString::fromLatin1(key), value))
                return;
            bool ok = false;
            qint64 n = 0;
            if (value.startsWith(QLatin1Char('$')))
                n = value.mid(1).toLongLong(&ok, 16);
            else if (value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                n = value.mid(2).toLongLong(&ok, 16);
            else
                n = value.toLongLong(&ok, 10);
            if (ok && n >= INT32_MIN && n <= UINT32_MAX)
                field = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
        };
        // Value has already removed any surrounding quotes from the name.
        if (doc.Value(section, QStringLiteral("Name"), value))
            font.Name = value;
        number("CharSet", font.CharSet);
        number("Color", font.Color);
        number("Size", font.Size);
        number("Style", font.Style);
        // The masks apply even when the keys are missing, so values kept from before are clipped
        // too: Style 18 becomes 2, and CharSet stays within 0 to 255.
        font.CharSet &= 0xFF;
        font.Style &= 0xF;
    }
}

void WriteFontIni(const QString& path, const TEditorFonts& fonts)
{
    // What cannot be read of the old file cannot be kept: the fonts' file is
    // written afresh then.
    QByteArray old;
    try {
        old = mq::ReadWholeFile(path, kMaxFontIniBytes);
    } catch (const EInOutError&) {
    }
    mq::WriteFileAtomic(path, FontIniBytes(old, fonts));
}

// Keys that already exist stay where they are; new ones are appended in the order Name, CharSet,
// Color, Size, Style. Sections that are missing follow the existing ones in kFontSections order.
// Numbers are written in decimal, so a hexadecimal "$FF" read earlier comes back as "255".
QByteArray FontIniBytes(const QByteArray& old, const TEditorFonts& fonts)
{
    IniDocument doc = IniDocument::Parse(old);
    for (size_t i = 0; i < fonts.size(); ++i) {
        const QString section = QString::fromLatin1(kFontSections[i]);
        const mq::TFont& font = fonts[i];
        doc.Set(section, QStringLiteral("Name"), font.Name);
        doc.Set(section, QStringLiteral("CharSet"), QString::number(font.CharSet));
        doc.Set(section, QStringLiteral("Color"), QString::number(font.Color));
        doc.Set(section, QStringLiteral("Size"), QString::number(font.Size));
        doc.Set(section, QStringLiteral("Style"), QString::number(font.Style));
    }
    return doc.Serialize();
}
