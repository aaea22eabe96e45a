// Any bytes as a picture file of each extension: the header readers must stay
// inside the bytes and the decoder and the painter must cope with whatever
// they are given.
#include "widgets/GDIPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const char* const kExtensions[] = {".jpg", ".JPEG", ".png", ".bmp", ".tif", ".TIFF", ".gif", ".dat"};
    for (const char* extension : kExtensions) {
        mq::TGDIPPicture picture;
        picture.LoadFromBytes(bytes, QString::fromLatin1(extension));
        if (picture.Width() < 0 || picture.Height() < 0)
            __builtin_trap();
    }
    mq::TGDIPPicture picture;
    picture.LoadFromBytes(bytes, QStringLiteral(".png"));
    picture.Transparent = true;
    QImage canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    picture.Draw(painter, QRectF(0, 0, 16, 16));
    return 0;
}
