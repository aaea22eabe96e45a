#include "store/uloc.h"

namespace UiTexts {
#define MQ_TEXT(name, text) QString name = QStringLiteral(text);
#include "store/uloc_texts_store.inc"
#include "store/uloc_texts_widgets.inc"
#include "store/uloc_texts_app.inc"
#include "store/uloc_texts_sync.inc"
#include "store/uloc_texts_online.inc"
#undef MQ_TEXT
} // namespace UiTexts

const QStringList LanguageNames = {
    QStringLiteral("English"), QStringLiteral("Spanish"), QStringLiteral("French"), QStringLiteral("Portuguese"),
    QStringLiteral("Italian"), QStringLiteral("Greek"), QStringLiteral("Russian"), QStringLiteral("German"),
    QStringLiteral("Czech"), QStringLiteral("Slovak"), QStringLiteral("Dutch"), QStringLiteral("Polish"),
    QStringLiteral("Japanese"), QStringLiteral("Chinese"), QStringLiteral("Arabic"), QStringLiteral("Hindi"),
    QStringLiteral("Latin"), QStringLiteral("Afrikaans"), QStringLiteral("Albanian"), QStringLiteral("Assamesse"),
    QStringLiteral("Basque"), QStringLiteral("Belarusian"), QStringLiteral("Bengali"), QStringLiteral("Bulgarian"),
    QStringLiteral("Catalan"), QStringLiteral("Croatian"), QStringLiteral("Danish"), QStringLiteral("Esperanto"),
    QStringLiteral("Estonian"), QStringLiteral("Finnish"), QStringLiteral("Frisian"), QStringLiteral("Galician"),
    QStringLiteral("Georgian"), QStringLiteral("Gujarati"), QStringLiteral("Hebrew"), QStringLiteral("Hungarian"),
    QStringLiteral("Icelandic"), QStringLiteral("Indonesian"), QStringLiteral("Irish"), QStringLiteral("Kannada"),
    QStringLiteral("Korean"), QStringLiteral("Kurdish"), QStringLiteral("Kazakh"), QStringLiteral("Lithuanian"),
    QStringLiteral("Macedonian"), QStringLiteral("Malayalam"), QStringLiteral("Marathi"), QStringLiteral("Mongolian"),
    QStringLiteral("Norwegian"), QStringLiteral("Occitan"), QStringLiteral("Oriya"), QStringLiteral("Persian"),
    QStringLiteral("Punjabi"), QStringLiteral("Romanian"), QStringLiteral("Romansh"), QStringLiteral("Serbian"),
    QStringLiteral("Sinhala"), QStringLiteral("Slovenian"), QStringLiteral("Swedish"), QStringLiteral("Tamil"),
    QStringLiteral("Telugu"), QStringLiteral("Thai"), QStringLiteral("Turkish"), QStringLiteral("Ukrainian"),
    QStringLiteral("Vietnamese"), QStringLiteral("Welsh"), QStringLiteral("Armenian"), QStringLiteral("Latvian"),
};
