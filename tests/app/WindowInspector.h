/*
 * Walks a window's widget tree and reports, as gtest failures, each shown control that reaches
 * past its ancestors' visible area or off the screen, that overlaps a shown sibling, or whose
 * caption needs more room than the control gives it. Inspector::Run checks the window's outer
 * rectangle against its screen and then hands the window to Walk. Walk sends each visible child to
 * Check and recurses, narrowing the bounds at every level. After a parent's children are walked,
 * Seen and Clash compare each pair of them. CaptionNeed measures text per control kind, the way
 * that kind lays it out.
 */
#pragma once

// What a user reads on a window, checked widget by widget: every shown control
// inside the window and its parents, on the screen, apart from its shown
// siblings, its caption whole.
#include "widgets/ALabel.h"
#include "widgets/Forms.h"
#include "widgets/SmoothButton.h"
#include "widgets/SmoothMenu.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace inspect {

// The widget's rectangle in screen coordinates. The size is the widget's own, so a child larger
// than its parent reaches past the parent here, which is what Check's containment test catches.
inline QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

inline QString Describe(const QRect& r)
{
    // For example "10,20 300x40", as used in failure messages.
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString NameOf(const QWidget* w)
{
    // Falls back to the class name, so a message still names an unnamed control.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// ---------------------------------------------------------------- what a user reads

// Controls whose insides are the widget's own business: their parts are not
// checked one by one.
inline bool Compound(const QWidget* w)
{
    // QScrollArea itself is not compound: Walk enters its content widget. Other scroll areas, such
    // as text editors and views, keep their viewport and scroll bars private.
    return (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w))
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTabBar*>(w);
}

// Drops mnemonic markers, so "&Open" is measured as "Open".
inline QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// The room a caption needs, laid out as the control lays it out.
struct Need {
    // The text being measured, for the message.
    QString caption;
    // The size the text takes when laid out.
    QSize need;
    // The space the control gives it.
    QSize room;
};

// Returns nothing for controls with no caption or of kinds not listed. Check boxes and radio
// buttons are tested before the general button case because they are buttons too; their size hint
// already counts the indicator.
inline std::optional<Need> CaptionNeed(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return std::nullopt;
        const int m = label->margin();
        // The label's margin is taken off all four sides of its contents rectangle.
        const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
        // Decides rich text the way QLabel does: AutoText counts as rich when Qt::mightBeRichText
        // says so.
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich) {
            QTextDocument doc;
            doc.setDocumentMargin(0);
            doc.setDefaultFont(label->font());
            doc.setHtml(label->text());
            // Only a wrapping label limits the document's width. An unwrapped one is measured at
            // its natural width through idealWidth.
            if (label->wordWrap())
                doc.setTextWidth(room.width());
            return Need{label->text(), QSize(int(doc.idealWidth()), int(doc.size().height())), room.size()};
        }
        const int flags = Qt::TextExpandTabs | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The 100000 px width stands for no limit, so unwrapped text is measured as one whole
        // line.
        const QRect bound = label->fontMetrics().boundingRect(
            QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000), flags, label->text());
        return Need{label->text(), bound.size(), room.size()};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return std::nullopt;
        return Need{button->text(), button->sizeHint(), button->size()};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return std::nullopt;
        const QFontMetrics fm = button->fontMetrics();
        // A face's edge of a few pixels on each side.
        return Need{button->text(), QSize(fm.horizontalAdvance(Plain(button->text())) + 8, fm.height()),
                    button->size()};
    }
    if (auto* smooth = dynamic_cast<const TSmoothButton*>(w)) {
        if (smooth->Caption().isEmpty())
            return std::nullopt;
        // Appearance() is not const, hence the cast.
        const QFontMetrics fm(const_cast<TSmoothButton*>(smooth)->Appearance().Font().toQFont());
        return Need{smooth->Caption(), QSize(fm.horizontalAdvance(smooth->Caption()), fm.height()), smooth->size()};
    }
    if (auto* link = dynamic_cast<const TALabel*>(w)) {
        if (link->Caption().isEmpty())
            return std::nullopt;
        auto* l = const_cast<TALabel*>(link);
        // The width is capped at the widget's width, so only the height, laid out at that width,
        // can fail for a link label.
        return Need{link->Caption(), QSize(std::min(l->FitWidth(), w->width()), l->TextHeight(w->width())), w->size()};
    }
    if (auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (group->title().isEmpty())
            return std::nullopt;
        // Only the title's width plus 16 is checked; a need height of 0 always fits.
        return Need{group->title(), QSize(group->fontMetrics().horizontalAdvance(Plain(group->title())) + 16, 0),
                    group->size()};
    }
    return std::nullopt;
}

class Inspector {
public:
    // `floating` names the controls that stand over others by design.
    Inspector(const QWidget* window, QString where, QStringList floating)
        : window_(window), where_(std::move(where)), floating_(std::move(floating))
    {
    }

    void Run()
    {
        // A window with its frame, or a panel that covers its window.
        const QRect outer = window_->isWindow() ? window_->frameGeometry() : Global(window_);
        // This is the full screen geometry, not the available area, so a window under a taskbar
        // still passes.
        const QRect screen = window_->screen()->geometry();
        EXPECT_TRUE(screen.contains(outer)) << Where() << "the window at " << Describe(outer).toStdString()
                                            << " on a screen of " << Describe(screen).toStdString();
        // The window's own rectangle is the first bounds. Nothing is scrolled yet, so the screen
        // check applies.
        Walk(window_, Global(window_), false);
    }

private:
    std::string Where() const { return where_.toStdString() + ": "; }

    // `bounds` is the intersection of every ancestor's rectangle up to the nearest scroll area.
    // `scrolled` is true inside scroll-area content.
    void Walk(const QWidget* parent, const QRect& bounds, bool scrolled)
    {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<const QWidget*>(o);
            // Hidden widgets and separate windows are skipped together with everything inside
            // them.
            if (!w || w->isWindow() || !w->isVisible())
                continue;
            Check(w, bounds, scrolled);
            if (auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget()) {
                // Content larger than its viewport is normal, so the content restarts the bounds
                // with its own rectangle, and the screen check is dropped below it.
                Walk(area->widget(), Global(area->widget()), true);
                continue;
            }
            // Compound controls are checked themselves, but not their insides.
            if (!Compound(w))
                Walk(w, bounds.intersected(Global(w)), scrolled);
        }
        // Compared pairwise after the recursion, so n shown children give n(n-1)/2 pairs, for
        // example 4 children give 6.
        const std::vector<const QWidget*> shown = Seen(parent);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (const auto clash = Clash(shown[i], shown[j]))
                    ADD_FAILURE() << Where() << NameOf(clash->first).toStdString() << " at "
                                  << Describe(Global(clash->first)).toStdString() << " over "
                                  << NameOf(clash->second).toStdString() << " at "
                                  << Describe(Global(clash->second)).toStdString();
    }

    // The shown children of `parent` that a user sees: a label that shows
    // nothing covers nothing, and the pictures things stand on are left out.
    std::vector<const QWidget*> Seen(const QWidget* parent) const
    {
        std::vector<const QWidget*> shown;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<const QWidget*>(o);
            // Floating controls are left out of the overlap test only; Walk still checks their
            // bounds and captions.
            if (!w || w->isWindow() || !w->isVisible() || floating_.contains(w->objectName()))
                continue;
            auto* label = qobject_cast<const QLabel*>(w);
            // An empty label with no picture and no filled background paints nothing, so it cannot
            // cover anything.
            if (label && label->text().isEmpty() && label->pixmap().isNull() && !label->autoFillBackground())
                continue;
            shown.push_back(w);
        }
        return shown;
    }

    // A form or bare widget that paints nothing of its own: only what it
    // holds can cover a neighbour.
    static bool SeeThrough(const QWidget* w)
    {
        // Only the exact class QWidget or a TForm counts. Other QWidget subclasses paint and can
        // clash.
        return !w->autoFillBackground()
            && (std::strcmp(w->metaObject()->className(), "QWidget") == 0 || dynamic_cast<const TForm*>(w));
    }

    // Two shown things that cover each other, looking into see-through ones.
    std::optional<std::pair<const QWidget*, const QWidget*>> Clash(const QWidget* a, const QWidget* b) const
    {
        if (!Global(a).intersects(Global(b)))
            return std::nullopt;
        if (SeeThrough(a)) {
            // The first clash found between a's own shown children and b is reported. Nested
            // see-through children recurse further.
            for (const QWidget* inside : Seen(a))
                if (const auto clash = Clash(inside, b))
                    return clash;
            return std::nullopt;
        }
        // Swapped so that b's insides are compared with a. Since a is not see-through at this
        // point, the swap cannot loop.
        if (SeeThrough(b))
            return Clash(b, a);
        return std::make_pair(a, b);
    }

    void Check(const QWidget* w, const QRect& bounds, bool scrolled)
    {
        const QRect g = Global(w);
        const std::string name = NameOf(w).toStdString();
        EXPECT_TRUE(bounds.contains(g)) << Where() << name << " at " << Describe(g).toStdString() << " cut by "
                                        << Describe(bounds).toStdString();
        // Scroll-area content may lie off the screen by design.
        if (!scrolled) {
            EXPECT_TRUE(window_->screen()->geometry().contains(g))
                << Where() << name << " off the screen at " << Describe(g).toStdString();
        }
        if (const auto need = CaptionNeed(w)) {
            EXPECT_LE(need->need.width(), need->room.width())
                << Where() << name << " \"" << need->caption.toStdString() << "\" needs " << need->need.width()
                << " px across, has " << need->room.width();
            EXPECT_LE(need->need.height(), need->room.height())
                << Where() << name << " \"" << need->caption.toStdString() << "\" needs " << need->need.height()
                << " px down, has " << need->room.height();
        }
        // Each tab must lie inside the bar, and its text advance must fit the tab's width.
        if (auto* bar = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                const QRect tab = bar->tabRect(i);
                EXPECT_TRUE(bar->rect().contains(tab)) << Where() << "tab " << bar->tabText(i).toStdString();
                EXPECT_LE(bar->fontMetrics().horizontalAdvance(Plain(bar->tabText(i))), tab.width())
                    << Where() << "tab " << bar->tabText(i).toStdString();
            }
        }
        // Checks each item of a smooth menu: its rectangle lies inside the menu, it overlaps no
        // later item, and its caption fits in all three fonts.
        if (auto* menu = dynamic_cast<const TSmoothMenu*>(w)) {
            auto& items = const_cast<TSmoothMenu*>(menu)->Items();
            TSmoothMenuItemAppearance& look = const_cast<TSmoothMenu*>(menu)->ItemAppearance();
            for (int i = 0; i < items.Count(); ++i) {
                const TSmoothMenuItem& item = items[i];
                const std::string caption = item.Caption().toStdString();
                EXPECT_TRUE(QRectF(menu->rect()).contains(item.ItemRect)) << Where() << "page " << caption;
                // Whole in its item, on as many lines as it takes.
                for (const mq::TFont& font : {look.Font(), look.SelectedFont(), look.HoverFont()}) {
                    // The caption is laid out centred and wrapped at its caption rectangle's width
                    // plus one pixel. Its width must fit the item, and its bottom must fit the
                    // menu's height.
                    const QRectF laid = QFontMetricsF(font.toQFont())
                                            .boundingRect(QRectF(0, 0, item.CaptionRect.width() + 1, 1e6),
                                                          Qt::AlignHCenter | Qt::TextWordWrap, item.Caption());
                    EXPECT_LE(laid.width(), item.ItemRect.width()) << Where() << "page " << caption;
                    EXPECT_LE(item.CaptionRect.top() + laid.height(), menu->height()) << Where() << "page " << caption;
                }
                for (int j = i + 1; j < items.Count(); ++j)
                    EXPECT_FALSE(item.ItemRect.intersects(items[j].ItemRect))
                        << Where() << "page " << caption << " over " << items[j].Caption().toStdString();
            }
        }
    }

    // The inspected window; it is not owned here.
    const QWidget* window_;
    QString where_;
    QStringList floating_;
};

} // namespace inspect
