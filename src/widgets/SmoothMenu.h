/*
 * Declares a tabbed menu widget and the settings objects it is built from: the items, the item
 * appearance with its splitter, and the menu appearance. Each settings class reports edits through
 * one callback, which its private Changed runs only when one is set. None of these classes can be
 * copied, so settings pass between instances only through Assign. TSmoothMenu owns one of each by
 * value and hands out references, so callers edit the menu's own objects in place. Two QTimer
 * members drive it at run time: one behind AnimationStep and one behind RotationStep.
 */
#pragma once

#include "widgets/GDIPFill.h"
#include "widgets/GDIPPictureContainer.h"
#include "widgets/GDIPicture.h"
#include "widgets/Graphics.h"
#include "widgets/Property.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

enum TSmoothMenuAnimationType { atNone, atNoOpacity, atFull };
enum TSmoothMenuGlowShape { gsEllipse, gsSquare, gsDiamond };
enum TSmoothMenuLocation {
    plTopLeft,
    plTopCenter,
    plTopRight,
    plCenterLeft,
    plCenterCenter,
    plCenterRight,
    plBottomLeft,
    plBottomCenter,
    plBottomRight,
    plCustom
};

using TSmoothMenuItemClickEvent = std::function<void(int ItemIndex)>;
using TSmoothMenuItemEnterEvent = std::function<void(int ItemIndex)>;
using TSmoothMenuItemLeaveEvent = std::function<void(int ItemIndex)>;
using TSmoothMenuItemChangeEvent = std::function<void(int OldItemIndex, int NewItemIndex)>;

// One tab of the menu, with the notes and picture it shows below the line.
class TSmoothMenuItem {
public:
    TSmoothMenuItem();
    TSmoothMenuItem(const TSmoothMenuItem&) = delete;
    TSmoothMenuItem& operator=(const TSmoothMenuItem&) = delete;
    // Copying is deleted, so one item's settings reach another only through Assign.
    void Assign(const TSmoothMenuItem& source);

    MQ_PROPERTY(QString, Caption, {})
    MQ_PROPERTY(QString, Notes, {})
    MQ_PROPERTY(TSmoothMenuLocation, NotesLocation, plTopLeft)
    MQ_PROPERTY(int, NotesLeft, 0)
    MQ_PROPERTY(int, NotesTop, 0)
    MQ_PROPERTY(mq::TFillPicturePosition, PicturePosition, mq::ppTopLeft)
    MQ_PROPERTY(int, PictureLeft, 0)
    MQ_PROPERTY(int, PictureTop, 0)
    MQ_PROPERTY(mq::TFillPictureSize, PictureSize, mq::psOriginal)
    MQ_PROPERTY(int, PictureWidth, 50)
    MQ_PROPERTY(int, PictureHeight, 50)
    MQ_PROPERTY(qint32, Tag, 0)
    MQ_PROPERTY(bool, Enabled, true)

public:
    // Returns the item's own picture by reference, so edits made through it act on this item
    // directly.
    mq::TGDIPPicture& Picture() { return picture_; }

    // Where the last layout put the item and its caption.
    QRectF ItemRect;
    QRectF CaptionRect;

    // Changed calls this with no arguments; while it is unset, changes to the item go unreported.
    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
    mq::TGDIPPicture picture_;
};

// The menu's items in order; a change of any of them is a change of the menu.
class TSmoothMenuItems {
public:
    // onChange defaults to empty, in which case Changed does nothing.
    explicit TSmoothMenuItems(std::function<void()> onChange = {}) : onChange_(std::move(onChange)) {}
    TSmoothMenuItems(const TSmoothMenuItems&) = delete;
    TSmoothMenuItems& operator=(const TSmoothMenuItems&) = delete;
    void Assign(const TSmoothMenuItems& source);

    // The size_t count is cast to int to match the int indices used throughout the menu.
    int Count() const { return int(items_.size()); }
    // at() checks the range: an index of -1 converts to a huge size_t and throws
    // std::out_of_range, as does any index at or past Count.
    TSmoothMenuItem& operator[](int index) { return *items_.at(std::size_t(index)); }
    const TSmoothMenuItem& operator[](int index) const { return *items_.at(std::size_t(index)); }
    TSmoothMenuItem& Add();
    void Delete(int index);
    void Clear();

private:
    void Changed()
    {
        if (onChange_)
            onChange_();
    }
    // Items are held through unique_ptr, so a reference from Add or operator[] keeps pointing at
    // the same item while later Adds make the vector reallocate; only removing that item ends it.
    std::vector<std::unique_ptr<TSmoothMenuItem>> items_;
    std::function<void()> onChange_;
};

// The thin vertical lines between the captions.
class TSmoothMenuSplitter {
public:
    void Assign(const TSmoothMenuSplitter& source);
    MQ_PROPERTY(mq::TColor, Color, mq::clWhite)
    MQ_PROPERTY(mq::TColor, ColorTo, mq::clWhite)
    MQ_PROPERTY(quint8, Opacity, 20)
    MQ_PROPERTY(quint8, OpacityTo, 255)
    MQ_PROPERTY(bool, Visible, true)
    MQ_PROPERTY(int, Height, 28) // also the height of the captions' band
public:
    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
};

// Fonts and glow of the items by state.
class TSmoothMenuItemAppearance {
public:
    TSmoothMenuItemAppearance();
    TSmoothMenuItemAppearance(const TSmoothMenuItemAppearance&) = delete;
    TSmoothMenuItemAppearance& operator=(const TSmoothMenuItemAppearance&) = delete;
    void Assign(const TSmoothMenuItemAppearance& source);

    MQ_PROPERTY(mq::TFont, HoverFont, {})
    MQ_PROPERTY(mq::TFont, SelectedFont, {})
    MQ_PROPERTY(mq::TFont, Font, {})
    MQ_PROPERTY(mq::TFont, NotesFont, {})
    MQ_PROPERTY(TSmoothMenuGlowShape, GlowShape, gsEllipse)
    MQ_PROPERTY(mq::TColor, GlowColor, mq::clWhite)
    MQ_PROPERTY(quint8, GlowOpacity, 100)
    MQ_PROPERTY(mq::TColor, GlowColorSelected, mq::clWhite)
    MQ_PROPERTY(mq::TColor, GlowColorDisabled, mq::clNone)
    MQ_PROPERTY(quint8, GlowOpacityDisabled, 100)
    MQ_PROPERTY(quint8, GlowOpacitySelected, 100)
    MQ_PROPERTY(mq::TColor, GlowColorHover, mq::clWhite)
    MQ_PROPERTY(quint8, GlowOpacityHover, 100)
public:
    TSmoothMenuSplitter& Splitter() { return splitter_; }
    const TSmoothMenuSplitter& Splitter() const { return splitter_; }
    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
    TSmoothMenuSplitter splitter_;
};

// The menu's background, line and indicator.
class TSmoothMenuAppearance {
public:
    TSmoothMenuAppearance();
    TSmoothMenuAppearance(const TSmoothMenuAppearance&) = delete;
    TSmoothMenuAppearance& operator=(const TSmoothMenuAppearance&) = delete;
    void Assign(const TSmoothMenuAppearance& source);

    mq::TGDIPFill& Fill() { return fill_; }
    MQ_PROPERTY(mq::TColor, LineColor, mq::clWhite)
    MQ_PROPERTY(quint8, LineOpacity, 255)
    MQ_PROPERTY(bool, LineVisible, true)
    MQ_PROPERTY(mq::TColor, IndicatorColor, mq::clWhite)
    MQ_PROPERTY(quint8, IndicatorOpacity, 255)
    MQ_PROPERTY(bool, IndicatorVisible, true)
    MQ_PROPERTY(int, IndicatorSize, 6)
public:
    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
    mq::TGDIPFill fill_;
};

// A row of tabs across the top band, a line with a small triangle that glides
// to the item pointed at (or the selected one), and under the line the notes
// and picture of that item.
class TSmoothMenu : public QWidget {
public:
    explicit TSmoothMenu(QWidget* parent = nullptr);
    ~TSmoothMenu() override;
    QSize minimumSizeHint() const override;

    TSmoothMenuAnimationType AnimationType() const { return animationType_; }
    void SetAnimationType(TSmoothMenuAnimationType type);
    bool Rotation() const { return rotation_; }
    void SetRotation(bool rotation);
    // The interval is kept only in rotationTimer_, with no field of its own, so the getter reports
    // whatever the timer currently holds.
    int RotationInterval() const { return rotationTimer_.interval(); }
    void SetRotationInterval(int milliseconds) { rotationTimer_.setInterval(milliseconds); }
    TSmoothMenuAppearance& Appearance() { return appearance_; }
    TSmoothMenuItems& Items() { return items_; }
    // The menu keeps its own items_; the given collection's content is copied in through Assign
    // and the argument itself is not kept.
    void SetItems(const TSmoothMenuItems& items) { items_.Assign(items); }
    TSmoothMenuItemAppearance& ItemAppearance() { return itemAppearance_; }
    void SetItemAppearance(const TSmoothMenuItemAppearance& look) { itemAppearance_.Assign(look); }
    // Derived from the focus policy: any policy other than Qt::NoFocus counts as a tab stop.
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool tabStop);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // container_ is a QPointer, so once the container is destroyed this returns nullptr instead of
    // a dangling pointer.
    TGDIPPictureContainer* Container() const { return container_; }
    void SetContainer(TGDIPPictureContainer* container) { container_ = container; }
    static QString Version() { return QStringLiteral("1.1.0.0"); }
    // -1, the value selected_ starts with, means no item is selected; hover_ starts the same way.
    int SelectedItemIndex() const { return selected_; }
    void SetSelectedItemIndex(int index);
    // The colour presets of the designer, 0 to 9.
    void SetComponentStyle(int preset);

    TSmoothMenuItemClickEvent OnItemClick;
    TSmoothMenuItemEnterEvent OnItemEnter;
    TSmoothMenuItemLeaveEvent OnItemLeave;
    TSmoothMenuItemChangeEvent OnItemChange;

    // Run-time state, for those who draw or test the menu.
    int HoverIndex() const { return hover_; }
    double IndicatorPosition() const { return position_; }
    double IndicatorTarget() const { return target_; }
    int NotesOpacity() const { return notesOpacity_; }
    // The first enabled item whose rectangle holds the point; -1 when none.
    int ItemAtPoint(QPointF point) const;
    // One step of the indicator's glide, as the animation timer makes it.
    void AnimationStep();
    // One turn of the rotation to the next item, as the rotation timer makes it.
    void RotationStep();
    void Paint(QPainter& g);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Changed();
    void Layout();
    double CaptionCentre(int index) const;
    double ShadowAllowance();
    mq::TFont StateFont(int index) const;
    void StartGlide();
    void DrawItem(QPainter& g, int index);
    void DrawNotes(QPainter& g, TSmoothMenuItem& item);
    void Select(int index);

    TSmoothMenuAppearance appearance_;
    TSmoothMenuItemAppearance itemAppearance_;
    TSmoothMenuItems items_;
    QPointer<TGDIPPictureContainer> container_;
    // A new menu starts with full animation and with rotation on.
    TSmoothMenuAnimationType animationType_ = atFull;
    bool rotation_ = true;
    bool transparent_ = false;
    bool focused_ = false;
    bool overItem_ = false;
    bool indicatorPlaced_ = false;
    int hover_ = -1;
    int selected_ = -1;
    double position_ = 0;
    double target_ = 0;
    double step_ = 0;
    int notesOpacity_ = 255;
    // Both timers are members, so they stop and are destroyed together with the widget.
    QTimer animationTimer_;
    QTimer rotationTimer_;
};
