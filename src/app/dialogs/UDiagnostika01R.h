#pragma once

#include "widgets/Forms.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
struct rReklamaVSouboru;

// Lists and edits the state store's advertisement (PC) and poll (Mobil) records.
class TDiagnostika01R : public TForm {
public:
    explicit TDiagnostika01R(QWidget* parent = nullptr);

    // Refills the view from the selected list.
    void Zobraz();
    void SmazatVSEClick();
    void BitBtn1Click();

    QTreeWidget* ListView1;
    QRadioButton* PC;
    QRadioButton* Mobil;
    QPushButton* SmazatVSE;
    QPushButton* BitBtn1;
    QLabel* Label1;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<rReklamaVSouboru>& Selected();
};

// The window while it is open.
extern QPointer<TDiagnostika01R> Diagnostika01R;
