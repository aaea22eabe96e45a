#pragma once

#include <QObject>

class QWidget;
class TSmoothButton;

// The merged database under review after a sync (screen 7): the card list of
// the merge, and the one button that confirms it and lets the exchange with
// the phone go on. It owns the button and carries out its command; the review
// it learns of from the session.
class TSyncReviewScreen : public QObject {
public:
    // The button is made hidden on `form`.
    explicit TSyncReviewScreen(QWidget* form);

    // The button joined to its handler, the screen following the session's
    // news of a review.
    void Connect();
    void Localise();
    // The review screen with its confirm button waiting.
    void Show();
    void Hide();
    void Focus();

    // Stores the merged database without its temporary sync folders and closes it.
    void PotvrzeniSynchroManualSouboru();
    // Confirms the reviewed database and lets the exchange go on.
    void PotvrdSynchClick();

    // The confirm button, for the bar that carries it, the layout engine and
    // tests that press it.
    TSmoothButton* PotvrdSynch() const { return confirm_; }

private:
    TSmoothButton* const confirm_;
};
