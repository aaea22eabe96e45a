#pragma once

#include "widgets/Forms.h"

#include <cstdint>

class QImage;
class QRect;
class QLabel;
class QTimer;

// A picture stretched without distorting its corners: `row` of the source stands
// for extraRows more rows and the pixel at `column` of each row for extraColumns
// more pixels. Negative counts count as 0; a row or column outside the picture
// repeats nothing; a source that is not 32-bit gives a null picture.
QImage StretchBitmap(const QImage& source, int column, int extraRows, int extraColumns, int row);

// The study-options pop-up beside the pick screen's start button: three check
// boxes drawn as pictures. It fades in while the start button or the pop-up
// is hovered and fades out when neither is.
class TNastaveniZkouseni_NEW : public TForm {
public:
    explicit TNastaveniZkouseni_NEW(QWidget* parent = nullptr);
    void FormCreate() override;

    // A check box pressed (1..3): the option flips, TestOptions follows and
    // the test build starts again.
    void ImageMouseDown(int box);
    void ImageMouseActivate(int box);
    void Actualize_ChechBox();
    void UlozNastaveniZk();
    void NactiNastaveniZk();
    void Timer1Timer();
    // The start button's hover flag (set by the work form). The pointer off
    // the button ends a showing from a link too.
    void SetStartHovered(bool hovered)
    {
        startHovered_ = hovered;
        held_ = held_ && hovered;
    }
    // Shown from a link away from the start button: the pop-up stays until
    // the pointer has been over it and left it, or the pick screen is left.
    void ShowFromLink(QWidget* anchor);
    // Shows the pop-up above `anchor`, centred on it, overlapping it by 5
    // pixels; where that would cover another start button or leave the
    // screen, left of it, its arrow pointing right at it. It stays on the
    // main window: near its edge the body moves in and the arrow still points
    // at the anchor.
    void ShowAbove(QWidget* anchor);
    // The pop-up for the start panel's study button: above it while the
    // pointer is on it, and only with cards queued.
    void ShowForStudy(QWidget* studyButton);
    void HideForStudy();
    bool ArrowRight() const { return arrowRight_; }
    int Alpha() const { return alpha_; }

    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QTimer* Timer1;
    QLabel* Background;

    // The study options that the test build reads (1 = on); mirrored into the
    // TestOptions block of settings.dat.
    std::uint8_t StudyRandomOrder = 0;
    std::uint8_t StudySwitchSides = 0;
    std::uint8_t StudyOnlyNew = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The outline with its arrow, stretched to the form, and the form's shape.
    void DrawBackground();
    // The arrow at the bottom or on the right, and the margins that go with it.
    void SetArrow(bool right);
    bool KeepsClear(const QRect& place, QWidget* anchor) const;
    // Where the pop-up may stand: the anchor's screen and window.
    static QRect Area(QWidget* anchor);
    std::uint8_t* Option(int box);
    static constexpr int kArrowDepth = 9;
    bool arrowRight_ = false;
    int arrowAt_ = 0; // the arrow's middle, from the left (bottom arrow) or top (right arrow)
    int alpha_ = 50;
    bool startHovered_ = false;
    bool selfHovered_ = false;
    bool held_ = false;
    bool fadeFinished_ = false;
    bool wasVisible_ = false;
};

extern TNastaveniZkouseni_NEW* NastaveniZkouseni_NEW;
