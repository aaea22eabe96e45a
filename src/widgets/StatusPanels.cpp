/*
 * Gives status panels a width request that never drops below their text plus a margin, and shrinks
 * one shared font for a set of status-bar labels until their texts fit.
 */
#include "widgets/StatusPanels.h"

#include <QLayout>
#include <QStatusBar>

#include <algorithm>

TStatusPanel::TStatusPanel(int width, QWidget* parent) : QLabel(parent), width_(width) {}

void TStatusPanel::SetDesignedWidth(int width)
{
    width_ = width;
    updateGeometry();
}

QSize TStatusPanel::sizeHint() const
{
    // The larger of the two wins: with a designed width of 60 and text needing 80, the panel asks
    // for 80.
    return {std::max(width_, minimumSizeHint().width()), QLabel::sizeHint().height()};
}

QSize TStatusPanel::minimumSizeHint() const
{
    return {text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 14, QLabel::minimumSizeHint().height()};
}

void FitStatusPanels(QStatusBar* bar, const QVector<QLabel*>& panels, qreal smallest)
{
    const int room = bar->contentsRect().width() - 8;
    if (room <= 0)
        return;
    const int spacing = std::max(0, bar->layout() ? bar->layout()->spacing() : 0) + 4;
    const auto need = [&] {
        int width = 0;
        for (const QLabel* panel : panels)
            if (!panel->text().isEmpty())
                width += panel->minimumSizeHint().width() + spacing;
        return width;
    };
    const auto use = [&](const QFont& font) {
        for (QLabel* panel : panels)
            if (panel->font() != font)
                panel->setFont(font);
    };
    QFont font = bar->font();
    // Resetting to the bar's font first undoes an earlier shrink once the bar has grown.
    use(font);
    // Steps of 0.5 point, clamped at smallest: 9 goes to 8.5 and on down to 7. If the font is
    // sized in pixels, pointSizeF is -1 and no shrinking happens.
    while (need() > room && font.pointSizeF() > smallest) {
        font.setPointSizeF(std::max(smallest, font.pointSizeF() - 0.5));
        use(font);
    }
}
