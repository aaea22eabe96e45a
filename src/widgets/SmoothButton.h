/*
 * Declares the smooth button and the status badge it owns. Both keep their settings behind setters
 * that compare with the stored value and act only on a difference: the button repaints itself,
 * while the badge calls its Changed, which first runs its OnChange hook and then repaints the
 * owning button. The badge cannot be copied; Assign copies its values while keeping its owner and
 * hooks.
 */
#pragma once

#include "widgets/GDIPFill.h"
#include "widgets/GDIPicture.h"
#include "widgets/Graphics.h"

#include <QString>
#include <QWidget>
#include <functional>

class TSmoothButton;

// The small badge in a smooth button's top-right corner.
class TSmoothButtonStatus {
public:
    // owner_ is stored, not owned, and is repainted on every change, so the owner must outlive the
    // badge.
    explicit TSmoothButtonStatus(TSmoothButton* owner);
    TSmoothButtonStatus(const TSmoothButtonStatus&) = delete;
    TSmoothButtonStatus& operator=(const TSmoothButtonStatus&) = delete;
    // Copies visibility, caption, offsets and appearance, then sends a single notice.
    void Assign(const TSmoothButtonStatus& source);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { Store(visible_, visible); }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { Store(caption_, caption); }
    int OffsetLeft() const { return offsetLeft_; }
    void SetOffsetLeft(int offset) { Store(offsetLeft_, offset); }
    int OffsetTop() const { return offsetTop_; }
    void SetOffsetTop(int offset) { Store(offsetTop_, offset); }
    // A mutable reference; changes made through it reach the owner because the constructor hooks
    // the appearance's OnChange.
    mq::TGDIPStatus& Appearance() { return appearance_; }

    // Run on each change of the badge, before the owner is repainted.
    std::function<void()> OnChange;

private:
    // Equal values return early, so setting the current value neither notifies nor repaints.
    template <class T> void Store(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }
    void Changed();

    TSmoothButton* owner_;
    bool visible_ = false;
    QString caption_;
    int offsetLeft_ = 0;
    int offsetTop_ = 0;
    mq::TGDIPStatus appearance_;
};

// A glossy push button. It paints no background of its own, so its rounded
// corners show the parent behind them.
class TSmoothButton : public QWidget {
    Q_OBJECT
public:
    explicit TSmoothButton(QWidget* parent = nullptr);
    ~TSmoothButton() override;

    // Changes made through this reference repaint the button through the hook set in the
    // constructor.
    mq::TGDIPButton& Appearance() { return appearance_; }
    TSmoothButtonStatus& Status() { return status_; }

    bool Bevel() const { return bevel_; }
    void SetBevel(bool bevel) { Store(bevel_, bevel); }
    mq::TColor BevelColor() const { return bevelColor_; }
    void SetBevelColor(mq::TColor color) { Store(bevelColor_, color); }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    mq::TColor Color() const { return color_; }
    void SetColor(mq::TColor color) { Store(color_, color); }
    mq::TGDIPPicture& Picture() { return picture_; }
    // The picture's own change hook repaints the button after the Assign.
    void SetPicture(const mq::TGDIPPicture* picture) { picture_.Assign(picture); }
    bool Shadow() const { return shadow_; }
    void SetShadow(bool shadow) { Store(shadow_, shadow); }
    // Both spacings reach the painting only while the badge is shown; otherwise 0 is used.
    int HorizontalSpacing() const { return horizontalSpacing_; }
    void SetHorizontalSpacing(int spacing) { Store(horizontalSpacing_, spacing); }
    int VerticalSpacing() const { return verticalSpacing_; }
    void SetVerticalSpacing(int spacing) { Store(verticalSpacing_, spacing); }
    static QString Version() { return QStringLiteral("1.6.0.1"); }

    // A tab stop takes the focus from the keyboard and answers Enter and Space.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);

    // True from a left press to its release, and during an accelerator press.
    bool Down() const { return down_; }
    // The colour presets of the designer (8 keeps the colour).
    void SetComponentStyle(int preset);
    // What a click does: tells the handlers.
    void Click();
    // Paints the button as it looks now.
    void Paint(QPainter& g);

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A value equal to the stored one leaves the button unpainted.
    template <class T> void Store(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }
    void PressAccelerator();

    mq::TGDIPButton appearance_;
    // Built with this button as its owner in the constructor's initialiser list.
    TSmoothButtonStatus status_;
    bool bevel_ = true;
    mq::TColor bevelColor_ = mq::clWhite;
    QString caption_;
    mq::TColor color_ = 0x808080;
    mq::TGDIPPicture picture_;
    bool shadow_ = false;
    int horizontalSpacing_ = 5;
    int verticalSpacing_ = 5;
    // Gates the focus outline, the Enter and Space keys and the accelerator.
    bool tabStop_ = false;
    bool focused_ = false;
    bool down_ = false;
    // Id of the grabbed mnemonic shortcut; 0 while the caption has none.
    int shortcutId_ = 0;
};
