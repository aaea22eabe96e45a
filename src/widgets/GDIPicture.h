#pragma once

#include "widgets/Graphics.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;
class QPainter;

namespace mq {

// The pixel size written in an image file's header, read without decoding the
// picture. Each reader stays inside the bytes: a short or lying header gives
// nothing.
namespace PictureHeader {
std::optional<QSize> Jpeg(QByteArrayView bytes);
std::optional<QSize> Png(QByteArrayView bytes);
std::optional<QSize> Bmp(QByteArrayView bytes);
std::optional<QSize> Gif(QByteArrayView bytes);
std::optional<QSize> Tiff(QByteArrayView bytes);
// Picks the reader by a file extension (".jpg", ".TIF"...; any letter case);
// nothing for an extension without a reader.
std::optional<QSize> ByExtension(QByteArrayView bytes, const QString& extension);
} // namespace PictureHeader

// The most of a picture file that is read: the skin's pictures are some
// kilobytes, a photograph some megabytes.
constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

// A picture file as an image; a null image when it is missing, not a regular
// file, larger than kMaxPictureFileBytes or not a picture.
QImage ReadPictureFile(const QString& path);

// A picture kept as its image file's bytes, decoded only when it is measured or
// drawn. The bytes go back out exactly as they came in.
class TGDIPPicture {
public:
    TGDIPPicture() = default;
    TGDIPPicture(const TGDIPPicture&) = delete;
    TGDIPPicture& operator=(const TGDIPPicture&) = delete;

    bool Empty() const { return empty_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const QByteArray& Data() const { return data_; }

    // Copies another picture's bytes (nullptr empties this one), then learns
    // the size by decoding.
    void Assign(const TGDIPPicture* source);
    // Takes a drawn image as the bytes of a PNG file, which keeps its alpha.
    void Assign(const QImage& image);

    // The file's bytes; the header of a known extension gives the size at once.
    // EInOutError when the file cannot be read.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& bytes, const QString& extension);
    // The rest of the stream; an empty rest leaves the picture as it was.
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream) const;
    // The picture's block in a stored form: the same bytes, with no change event.
    void ReadData(QIODevice& stream);
    void WriteData(QIODevice& stream) const { SaveToStream(stream); }

    // Decodes the bytes and takes the size from the image; a null image when
    // they are not a picture.
    QImage Decode();
    // Draws the picture stretched into the rectangle; nothing when it is empty
    // or does not decode.
    void Draw(QPainter& canvas, const QRectF& rect);

    QImage::Format PixelFormat() const { return pixelFormat_; }

    bool Transparent = false;
    bool TransparentColorSet = false;
    TColor TransparentColor = clWhite;

    std::function<void()> OnClear;
    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
    bool TakeBytes(const QByteArray& bytes);

    QByteArray data_;
    bool empty_ = true;
    int width_ = 0;
    int height_ = 0;
    QImage::Format pixelFormat_ = QImage::Format_Invalid;
};

} // namespace mq
