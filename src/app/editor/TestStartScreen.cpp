// The start panel's and the pick screen's controls, the tiles of the test
// types and the wait of a start for the test being built.
#include "app/editor/TestStartScreen.h"

#include "app/editor/ScreenControls.h"
#include "app/editor/UMenuZk.h"
#include "app/layout/Upaint.h"
#include "store/uloc.h"
#include "widgets/Graphics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

using namespace screen_controls;

// Every control pointer is const and set only here, so the getters hand the handlers and the
// layout engine the same controls for the screen's whole life.
TTestStartScreen::TTestStartScreen(QWidget* form)
    : manage_(Make<QLabel>(form, "StartUprava")), internet_(Make<QLabel>(form, "StartInternet")),
      daily_(Make<QLabel>(form, "StartDT")), study_(Make<QLabel>(form, "StartUceni")),
      label1_(Make<QLabel>(form, "Label1")), label2_(Make<QLabel>(form, "Label2")),
      label3_(Make<QLabel>(form, "Label3")), label5_(Make<QLabel>(form, "Label5")),
      cards_(MakeList(form, "ListView3", 3)), folders_(MakeList(form, "ListView2", 1)),
      start_(MakeButton(form, "Zkousej")), dailyButton_(MakeButton(form, "BtnDailyTraining")),
      drillOptions_(MakeButton(form, "BtnEditDrill")), testMenu_(Make<QFrame>(form, "SeznamMenuZkouseni")),
      optionsHost_(Make<QFrame>(form, "FrMenuZk1")), foldersPanel_(Make<QFrame>(form, "PCVetveKeZK")),
      typesPanel_(Make<QFrame>(form, "panelTypuZkouseni")), searchLink_(Make<QLabel>(form, "StahujDatabZWebu"))
{
}

// Until this runs, tiles_ and options_ are null, so PaintTiles and the IZk and FrMenuZk getters
// need SetUp to have been called first.
void TTestStartScreen::SetUp()
{
    label5_->setText(UiTexts::ProcessingDots);
    // The three tiles are children of the types panel, named IZk1 to IZk3, and PaintTiles later
    // sets their geometry and pictures.
    for (int i = 0; i < 3; ++i) {
        tiles_[i] = new QLabel(typesPanel_);
        tiles_[i]->setObjectName(QStringLiteral("IZk%1").arg(i + 1));
        tiles_[i]->setAlignment(Qt::AlignCenter);
    }
    options_ = new TFrMenuZk(optionsHost_);
    DockClient(options_, optionsHost_);
}

void TTestStartScreen::Localise()
{
    searchLink_->setText(UiTexts::SearchLinkCaption + UiTexts::WebSiteName);
    label1_->setText(UiTexts::StudyNew);
    label2_->setText(UiTexts::StudyStudiedBefore);
    label3_->setText(UiTexts::WorstKnownStudiedBefore);
    start_->setText(UiTexts::BtnStart);
    drillOptions_->setText(UiTexts::DrillOptionsCaption);
}

// The flag guard keeps Qt's override-cursor stack balanced: a second call pushes no second wait
// cursor, so one StopWaiting always restores it.
void TTestStartScreen::WaitForBuild()
{
    if (startWhenBuilt_)
        return;
    startWhenBuilt_ = 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

bool TTestStartScreen::StopWaiting()
{
    // The cursor is restored only when WaitForBuild pushed it, so a stray call cannot pop another
    // caller's override cursor.
    if (!startWhenBuilt_)
        return false;
    startWhenBuilt_ = 0;
    QApplication::restoreOverrideCursor();
    return true;
}

void TTestStartScreen::PaintTiles(int type)
{
    QWidget* panel = typesPanel_;
    // The three tiles share the panel's width with a 1-pixel gap: a 300-pixel panel gives w = 99
    // and tiles at x 0, 100 and 200.
    const int w = panel->width() / 3 - 1;
    const QString captions[3] = {UiTexts::StudyNew, UiTexts::StudyStudiedBefore, UiTexts::WorstKnownStudiedBefore};
    for (int i = 0; i < 3; ++i) {
        tiles_[i]->setGeometry(i * (w + 1), 0, w, std::max(20, panel->height()));
        QImage tile = LoadSkinPicture(QStringLiteral("images/navigacni/TypZkouseni0%1.bmp").arg(i + 1));
        // Sizes are held to at least 1, so a panel that is not yet laid out still gives a valid
        // pixmap.
        QPixmap picture(std::max(1, w), std::max(1, panel->height()));
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        // A type outside 1..3 matches no tile, so every tile is then drawn plain.
        if (i + 1 == type) {
            // The chosen tile: three nested rounded frames in the frame colours.
            const QColor colours[3] = {mq::ColorToQColor(0x643C3C), mq::ColorToQColor(0xA06363),
                                       mq::ColorToQColor(0xE4E4E4)};
            // Each frame is inset one more pixel on every side and painted over the last, which
            // leaves a 1-pixel ring of each outer colour.
            for (int k = 0; k < 3; ++k)
                p.setBrush(colours[k]), p.setPen(Qt::NoPen),
                    p.drawRoundedRect(QRect(k, k, w - 2 * k, picture.height() - 2 * k), 9, 9);
        } else {
            p.fillRect(picture.rect(), mq::ColorToQColor(0xF4ECEC));
        }
        p.setPen(Qt::black);
        // The caption at the bottom, whole: a short or narrow tile sets it
        // smaller until its lines take at most two fifths of the tile and
        // every word fits across it.
        const int textWidth = std::max(1, w - 4);
        QFont font = p.font();
        const auto extent = [&](const QFont& f) {
            return QFontMetrics(f).boundingRect(QRect(0, 0, textWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap,
                                                captions[i]);
        };
        // The caption gets two fifths of the tile's height, clamped to 20..48 pixels: a 150-pixel
        // tile gives 60, held to 48, and a 40-pixel tile gives 16, raised to 20.
        const int captionRoom = std::min(48, std::max(20, picture.height() * 2 / 5));
        // The font shrinks by half a point per step and stops at 6 points even if the caption
        // still overflows.
        while (font.pointSizeF() > 6 && (extent(font).height() > captionRoom || extent(font).width() > textWidth))
            font.setPointSizeF(font.pointSizeF() - 0.5);
        p.setFont(font);
        const int textHeight = extent(font).height();
        const QRect caption(2, picture.height() - textHeight - 4, textWidth, textHeight);
        p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, captions[i]);
        // The picture above it, made smaller where the tile is short, so
        // that it never covers the caption.
        if (!tile.isNull()) {
            tile = tile.convertToFormat(QImage::Format_ARGB32);
            // White pixels of the picture are masked out and so become transparent on the tile.
            QImage mask = tile.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskOutColor);
            tile.setAlphaChannel(mask);
            // The picture starts 4 pixels from the top and ends 3 pixels above the caption. It is
            // only ever shrunk to fit that room and never enlarged.
            const QSize room(textWidth, caption.top() - 4 - 3);
            if (room.width() > 0 && room.height() > 0) {
                if (tile.width() > room.width() || tile.height() > room.height())
                    tile = tile.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                // The picture is centred across the tile's width w.
                p.drawImage((w - tile.width()) / 2, 4, tile);
            }
        }
        p.end();
        tiles_[i]->setPixmap(picture);
        tiles_[i]->setProperty("chosen", i + 1 == type);
    }
    const QString help[3] = {UiTexts::TestTypeNewHelp, UiTexts::TestTypeLearntHelp, UiTexts::TestTypeRangeHelp};
    // Any other type leaves the options frame's help text as it was.
    if (type >= 1 && type <= 3)
        options_->Help(help[type - 1]);
}
