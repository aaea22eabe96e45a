#pragma once

#include "common/Hooks.h"

#include "widgets/Forms.h"

#include <QImage>
#include <QString>
#include <functional>

class QLabel;
class QTimer;
class TALabel;

namespace mq {

// Grows a 32-bit picture by `rows` copies of its row `row` and `columns` copies
// of its column `column`. Negative counts copy nothing and cut the picture to
// the smaller size instead, so a balloon smaller than its border is cut.
QImage StretchBorder(const QImage& source, int column, int rows, int columns, int row);

} // namespace mq

// The hint balloon: a small black, always-on-top window with an arrow that
// points at a control and a text that may hold links. It never takes the
// focus, fades in and out in steps of 30 ms, stays while the mouse is over it,
// can be shown after a delay and hidden by a click.
class TCernaBublina : public TForm {
public:
    explicit TCernaBublina(QWidget* parent = nullptr);
    void FormCreate() override;

    // Lays the balloon out with its arrow tip at the screen point (X, Y) and
    // draws its border; does not show it. It stays on the screen and on the
    // main window: near their edge its arrow stands off its middle. Width -1 fits the text. ArrowAngle 180
    // hangs the balloon below the point, anything else stands it above.
    // Throws EInOutError when the border picture cannot be read.
    void Place(int X, int Y, int Width, const QString& Text, int ArrowAngle, bool HideOnClick);
    // Pins the balloon and fades it in, without activating it.
    void Appear();
    // Unpins it: it fades out unless the mouse is over it.
    void Release();
    // Shows it after a delay, for a while (only in the open-database layout).
    void Hard_Show();
    // Fades it out now, even under the mouse.
    void Hard_Hide();

    // One step of the fade, as Timer1 runs it every 30 ms.
    void Timer1Timer();
    void ALabel1Address(const QString& adr);

    int Alpha() const { return alpha_; }
    bool Pinned() const { return pinned_; }
    bool MouseOver() const { return mouseOver_; }
    bool DelayedShowArmed() const { return delayedArmed_; }
    int ArrowAngle() const { return arrowAngle_; }

    TALabel* ALabel1 = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* Obrazek = nullptr; // the border picture behind the label

    // The layout mode of the work screen (2: a database is open); a delayed show
    // happens only there. The form layer sets it.
    static mq::Hook<int()> LayoutMode;
    // Shows the test options pop-up over the study button: the "Akce1" link.
    static mq::Hook<void()> ShowTestOptions;

    static constexpr int kInsetLeft = 18;
    static constexpr int kInsetTop = 13;
    static constexpr int kInsetRight = 18;
    static constexpr int kInsetBottom = 10;
    static constexpr int kExtraWidth = 0;
    static constexpr int kAlphaStart = 50;
    static constexpr int kAlphaMax = 220;
    static constexpr int kAlphaMin = 0;
    static constexpr int kAlphaStep = 30;
    static constexpr int kDelayTicks = 15;
    static constexpr int kDelayEnd = -150;
    static constexpr int kTickMs = 30;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawBorder(int arrowAngle);
    void FormMouseActivate();
    void FormMouseEnter();
    void FormMouseLeave();
    void SetAlpha(int alpha);
    void ShowWithoutActivating();

    bool hideOnClick_ = false;
    bool fadingIn_ = false;
    bool fadingOut_ = false;
    bool pinned_ = false;
    bool mouseOver_ = false;
    bool hardHide_ = false;
    int delayCountdown_ = 0;
    bool delayedArmed_ = false;
    bool delayedFadingIn_ = false;
    int alpha_ = kAlphaStart;
    int arrowAngle_ = 0;
    int arrowX_ = 0; // the arrow's tip, from the balloon's left edge
};

extern TCernaBublina* BalloonDailyTraining;
extern TCernaBublina* BalloonStudy;
extern TCernaBublina* BalloonKey1;
extern TCernaBublina* BalloonKey2;
extern TCernaBublina* BalloonKey3;
extern TCernaBublina* BalloonFirstTime;
