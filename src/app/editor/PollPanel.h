#pragma once

#include <QObject>
#include <QString>

#include <array>

class QEvent;
class QTextEdit;
class QWidget;
class TShapeButton;

// The poll panel that a drill run shows between two cards: the text of a
// waiting advertisement or poll of the state store, the poll's answer buttons
// or, for an advertisement, the one button that goes on. It owns these
// controls and the item shown in them; the drill asks for a step again
// through the screen owner once the user has answered.
class TPollPanel : public QObject {
public:
    // The controls are made hidden on `form`.
    explicit TPollPanel(QWidget* form);

    // The buttons and the text's link joined to their handlers.
    void Connect();
    void Localise();

    // Puts an advertisement or poll of the state store into the panel and
    // makes it the one an answer goes to.
    void ShowPollPanel(bool isPoll, int index);
    // Picks the item a drill run shows, a waiting poll before a waiting
    // advertisement, and puts it into the panel; false when none waits.
    bool PickAdvertisement();
    // The ad line of the main window: the picked item's first text and its link.
    QString AdvertisementLine() const;
    void HidePollPanel();
    // The panel shown over the drill's area, `width` wide above `bottom`: the
    // text on top, the answers under it in two columns, or the one button that
    // goes on. Returns the control the keyboard goes to.
    QWidget* Place(int width, int bottom);
    bool IsShown() const;

    // A poll button pressed (k 1..6), the advertisement's continue button, a
    // click on the text (its link).
    void ANKETNIClick(int k);
    void POKRACUJPOREKLAMEClick();
    void otevriReklamLink();

    // The controls, for the layout engine and the form's look, and for tests
    // that answer as the user would.
    QTextEdit* Anketa() const { return text_; }
    TShapeButton* ANKETNI(int k) const { return answers_[std::size_t(k)]; }
    TShapeButton* POKRACUJPOREKLAME() const { return continue_; }
    // The poll's answer code of button k (0..5), the link of the item shown.
    quint8 PollAnswerCode(int k) const { return answerCodes_[std::size_t(k)]; }
    const QString& CurrentAdLink() const { return link_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* const form_;
    TShapeButton* const continue_;
    QTextEdit* const text_;
    std::array<TShapeButton*, 6> answers_{};
    std::array<quint8, 6> answerCodes_{};
    QString link_;
};
