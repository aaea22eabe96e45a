#pragma once

#include "app/session/EditorScreen.h"
#include "widgets/Forms.h"
#include "widgets/Graphics.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>

class QLabel;
class QProgressBar;
class QTimer;

// The icon bar docked at the top of the main window: card list, pick folders,
// Daily practice and close. It guards an unsaved card before it switches the
// screen, and blinks a first-use hint until the user has found the test.
class TFNavigacni : public TForm {
public:
    // Icon modes, as the screen switcher and the icons number them.
    enum Mode { kSeznam = 1, kEditace = 2, kVyberZk = 3, kZk = 4, kDt = 5, kKrizek = 6 };
    // Drawn states of an icon.
    enum State { kDisabled = 0, kEnabled = 1, kMouse = 2, kSelected = 3 };

    explicit TFNavigacni(QWidget* parent = nullptr);
    void FormCreate() override;
    void resize();

    void ZobrazIkony();
    void SkryjIkony();
    void PovoleneIkony(quint8 seznam, quint8 edit, quint8 krizek, quint8 dt, quint8 zk, quint8 vyberZ);
    void NavigICO(int seznam, int edit, int krizek, int dt, int zk, int vyberZ);
    void NavigIcoSpravaSel(int mode);
    void NavigIcoSpravaDown(int mode);
    void NavigIcoSpravaMouse(int mode);
    // The icons and caption of a screen the work form switched to: the Daily
    // practice icon is offered only while cards are due, and a Daily practice
    // run names itself in place of the learning.
    void FollowScreen(TEditorScreen screen, bool cardsDue, bool dailyPractice);
    // Save-before-switch guard of the card screens: 1 when the switch happened.
    quint8 DotazKUlozeni(int returnMode, TEditorScreen targetScreen);
    // Leaves the card editor for where it was entered from (the card list or
    // the drill), through the save guard.
    void OpustEditaci();
    void aktivujDt();

    void ICOSeznamMouseUp();
    void ICOVyberZkMouseUp();
    void IcodtMouseUp();
    void ICOKrizekMouseUp();
    void Timer1Timer();
    // The start button of the pick screen in the blink's highlighted look, or
    // in its normal one.
    void StartButtonLook(bool highlighted);
    // Colours as the class library writes them ($00BBGGRR): the normal face
    // and caption, and the skin's highlight of the blink.
    static constexpr mq::TColor kStartColor = 0xA06363;
    static constexpr mq::TColor kStartColor1 = 0x432727;
    static constexpr mq::TColor kStartFontColor = 0xE4E4E4;
    static constexpr mq::TColor kBlinkColor = 0x2E8A2E;
    static constexpr mq::TColor kBlinkColor1 = 0x0F3F0F;
    static constexpr mq::TColor kBlinkFontColor = 0x00AAFF;

    // Icons by mode (index mode - 1).
    QLabel* Icon(int mode) const { return icons_[std::size_t(mode - 1)]; }
    int DrawnState(int mode) const { return drawn_[std::size_t(mode - 1)]; }
    bool Allowed(int mode) const { return allowed_[std::size_t(mode - 1)] != 0; }
    int SelectedMode() const { return selected_; }
    // The card on the card screens differs from the stored one (or is new) and
    // has text.
    bool CardUnsaved() const;
    // On the card editor with a typed, unsaved card: asks whether to save it
    // (TDialog_UlozSlovicko) and does so; false when the user stays (Cancel,
    // or a card that could not be stored). Elsewhere true at once.
    bool KeepUnsavedCard();
    // Pictures loaded from disk since start (an unchanged icon is not reloaded).
    int PictureLoads() const { return loads_; }

    QLabel* Popis;
    QProgressBar* ProgressBar2;
    QLabel* Image1;
    QTimer* Timer1;
    QLabel* ICOSeznam;
    QLabel* IcoEditace;
    QLabel* ICOVyberZk;
    QLabel* IcoZk;
    QLabel* Icodt;
    QLabel* ICOKrizek;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void LeaveDrill();
    void LoadIcon(int mode, int state);
    void Overlay(bool show);

    std::array<QLabel*, 6> icons_{};
    std::array<quint8, 6> allowed_{};
    std::array<int, 6> drawn_{-1, -1, -1, -1, -1, -1};
    bool drawnOnce_ = false;
    int selected_ = 1;
    int pressed_ = 0;
    bool blinkOn_ = false;
    int loads_ = 0;
};

extern TFNavigacni* FNavigacni;
