#pragma once

#include "common/Hooks.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QEvent;
class QLabel;
class QMenu;
class QWidget;
class TCardEditScreen;
class TDrillScreen;

// The languages of the card sides in the work form's fields: the language each
// box shows and its pop-up menu to change it, the keyboard layout following the
// language of the field typed in, and speaking a side aloud from the box's
// speaker. It owns the two language menus and the two speaker menus and keeps
// the languages of the card being typed and of the next new card.
class TCardLanguages : public QObject {
public:
    // The menus are made on `form`; the fields are those of the card editor
    // and the drill. "Change languages" of the card list closes each language menu.
    TCardLanguages(QWidget* form, const TCardEditScreen& edit, const TDrillScreen& drill, QAction* changeQuestion,
                   QAction* changeAnswer);

    // The boxes' menus and speakers, the fields' focus and the window system's
    // keyboard news joined to their handlers (the work form's creation, once
    // the vocabulary box exists).
    void Connect();

    // The language lists of the database dialogs: the user's own languages,
    // then all, each name indented under its section's caption.
    static void NaplnComboJazyky(QComboBox* combo);
    static int VyberVCombu(const QString& name, QComboBox* combo);
    // The boxes show the languages of a card (by its index), or of two codes.
    void NaplnJazyky(bool withAnswer, int cardIndex);
    void NaplnJazykyPrimo(bool withAnswer, int questionCode, int answerCode);
    // The language shown for side 1 (question) or 2 (answer) of a card, the
    // sides exchanged in a drill that asks the other way round.
    int DisplayedSideLanguage(int side, int cardIndex) const;
    void NastavKlavesniceVMemu(int code);
    // The user switched the keyboard layout in a card field: it is remembered
    // for the field's language.
    void langCH();
    void InstalovatHlas(int code);
    void onclickLanguageOtazka();
    void onclickLanguageOdpoved();
    void onclickPovoleneRepro(QWidget* memo);
    // The pointer over a box's speaker: what a click there does.
    void MouseEnterRepro(QLabel* speaker);
    void MouseEnterNoRepro(QLabel* speaker);

    // The languages of the card being typed (-1 none), stored with it.
    std::int16_t CurrentQuestionLanguage() const { return currentQuestion_; }
    std::int16_t CurrentAnswerLanguage() const { return currentAnswer_; }
    void SetCurrentLanguages(std::int16_t question, std::int16_t answer);
    // The languages a new card starts with (-1: the database's own), set as a
    // database opens and by the user's choice in a new card's box.
    std::int32_t NewCardQuestionLanguage() const { return newQuestion_; }
    std::int32_t NewCardAnswerLanguage() const { return newAnswer_; }
    void SetNewCardLanguages(std::int32_t question, std::int32_t answer);
    // Whether a layout the user picks in a field is remembered for its language.
    void SetKeyboardFollowsLanguage(bool follows) { keyboardFollows_ = follows ? 1 : 0; }

    // Whether the card edited is the one a drill is asking (the editor was
    // opened from the drill); the work form answers.
    mq::Hook<bool()> EditingAskedCard{"TCardLanguages.EditingAskedCard"};
    // The server's link to a voice of a language (its one-shot request);
    // empty when the server cannot be reached.
    mq::Hook<QString(int language)> RequestVoiceLink{"TCardLanguages.RequestVoiceLink"};

    // The menus, for tests that open them and pick their items as the user would.
    QMenu* jazykyPopUp() const { return questionMenu_; }
    QAction* MenuJazyk1() const { return questionLanguage1_; }
    QAction* Menujazyk2() const { return questionLanguage2_; }
    QMenu* jazykyPopMenuOdpoved() const { return answerMenu_; }
    QAction* MenuJazyk1Odp() const { return answerLanguage1_; }
    QAction* MenuJazyk2Odp() const { return answerLanguage2_; }
    QMenu* PopUpReproOtazka() const { return questionSpeech_; }
    QAction* VyslovitVzdy1() const { return questionAlways_; }
    QMenu* PopUpReproOdpoved() const { return answerSpeech_; }
    QAction* VyslovitVzdy2() const { return answerAlways_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MemoEnter(QWidget* memo);
    void MemoExit();
    void ChooseLanguage(int side, int which);
    void ShowSpeechMenu(QMenu* menu, QAction* item);
    void ToggleAlwaysSpeak(QAction* item);
    QWidget* SpeechMenuMemo(QMenu* menu) const;
    void SpeakAutomatically(QWidget* memo);
    // Says the memo's text with the engine; throws what the speech layer throws.
    void SpeakMemo(QWidget* memo, const QString& engine);
    // The fields a card side is typed into: question, answer, written answer.
    std::array<QWidget*, 3> CardMemos() const;
    QWidget* FocusedCardMemo() const;

    const TCardEditScreen& edit_;
    const TDrillScreen& drill_;
    QMenu* const questionMenu_;
    QAction* const questionLanguage1_;
    QAction* const questionLanguage2_;
    QMenu* const answerMenu_;
    QAction* const answerLanguage1_;
    QAction* const answerLanguage2_;
    QMenu* const questionSpeech_;
    QAction* const questionAlways_;
    QMenu* const answerSpeech_;
    QAction* const answerAlways_;
    std::int16_t currentQuestion_ = -1;
    std::int16_t currentAnswer_ = -1;
    std::int32_t newQuestion_ = -1;
    std::int32_t newAnswer_ = -1;
    quint8 keyboardFollows_ = 1;
};
