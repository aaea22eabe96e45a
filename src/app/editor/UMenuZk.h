#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;

// The test-options frame of the pick screen: sub-branches, random order, the
// repeat-after choice, the knowledge range and a help text, one row each.
class TFrMenuZk : public QFrame {
public:
    explicit TFrMenuZk(QWidget* parent = nullptr);

    // Lays the rows out to the frame's size.
    void Zobrazeni();
    void FrameResize() { Zobrazeni(); }
    void zarovnaniNapovedy();
    void Help(const QString& text);
    // The captions the pick screen gives the rows.
    void SetPickCaptions();
    // The rows a test type shows (1, 2: random order, repeat-after; 3: repeat-after, range).
    void ShowRowsFor(int type);

    QCheckBox* z1;
    QLabel* l1;
    QCheckBox* z2;
    QLabel* l2;
    QComboBox* C1;
    QLabel* L3;
    QComboBox* c2;
    QLabel* l4;
    QLabel* l5;
    QLabel* ZKNapoveda;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString rememberedHelp_;
};
