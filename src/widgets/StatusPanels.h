#pragma once

#include <QLabel>
#include <QVector>

class QStatusBar;

// A panel of a status line: it asks for its designed width where there is
// room, and never for less than its words and a gap, so that a narrow window
// can't cut a figure or run it into the next.
class TStatusPanel : public QLabel {
public:
    TStatusPanel(int width, QWidget* parent);
    void SetDesignedWidth(int width);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int width_;
};

// Brings the panels' font down from the bar's, to `smallest` points at the
// least, until all their words fit across the bar.
void FitStatusPanels(QStatusBar* bar, const QVector<QLabel*>& panels, qreal smallest = 7);
