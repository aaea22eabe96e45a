#pragma once

#include "common/Hooks.h"

#include "widgets/Forms.h"

#include <functional>

class QLabel;

// The navigation bar at the top of the main window: back arrow, settings,
// phone sync or search, and a fourth icon. The icons stand on the central host,
// where the skin's background shows through them.
class TNavigacni_New : public TForm {
public:
    using TForm::TForm;

    void FormCreate() override;
    // Places the icons for the normal (0) or maximised (1) window.
    void Zarovnani(quint8 maximised);
    // Opens the dictionary pop-up over the work area.
    void StartHledani();

    // The back arrow, released over it.
    void SipkaZpetUp();

    QLabel* SipkaZpet = nullptr;
    QLabel* Nastaveni_K = nullptr;
    QLabel* Bluetooth = nullptr;
    QLabel* search = nullptr;
    bool Ready = false;

    // The dictionary pop-up (border variant), joined by the wiring unit.
    mq::Hook<void(int borderVariant)> OpenDictionary{"TNavigacni_New.OpenDictionary"};
    // Leaving the card editor, through the navigation bar's save guard.
    mq::Hook<void()> LeaveCardEditor{"TNavigacni_New.LeaveCardEditor"};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IconOf(QObject* watched) const;
    void Repaint(int state, int icon);
};

extern TNavigacni_New* Navigacni_New;
