#pragma once

#include "widgets/Forms.h"

#include <cstdint>

class QLabel;
class QTimer;

// The study options that the test build reads (1 = on); mirrored into the
// TestOptions block of settings.dat.
extern std::uint8_t StudyRandomOrder;
extern std::uint8_t StudySwitchSides;
extern std::uint8_t StudyOnlyNew;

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
    // The start button's hover flag (set by the work form).
    void SetStartHovered(bool hovered) { startHovered_ = hovered; }
    // Shows the pop-up above `anchor`, centred on it, overlapping it by 5 pixels.
    void ShowAbove(QWidget* anchor);
    int Alpha() const { return alpha_; }

    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QTimer* Timer1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int alpha_ = 50;
    bool startHovered_ = false;
    bool selfHovered_ = false;
    bool fadeFinished_ = false;
    bool wasVisible_ = false;
};

extern TNastaveniZkouseni_NEW* NastaveniZkouseni_NEW;
