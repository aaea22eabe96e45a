#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

// Every message box and question of the program goes through here: real runs show
// a modal box (the GUI installs its handler at start); tests pre-answer them and
// read what was asked.
namespace mq {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };

// The answers, numbered as the platform's message boxes number them.
enum DialogResult : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

struct MessageRequest {
    QString text; // a '\r' is a line break when shown
    QString caption;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultAnswer = 0; // the button Enter presses; 0: the box's own choice
    // A question the program asks in its own yes/no dialog, with these button texts.
    bool ownDialog = false;
    QString yesText;
    QString noText;
    // A question in a window of the program's own (the server's message
    // window), with a line above the text (its error line).
    bool ownWindow = false;
    QString detail;
};

using MessageHandler = std::function<int(const MessageRequest&)>;

// Shows the box and returns the button pressed. Without a handler (no GUI) a plain
// message answers IdOk and a question its most careful answer (No, Cancel).
int MessageBox(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
               int defaultAnswer = 0);

// A yes/no question in the program's own dialog with its own button texts:
// IdYes or IdNo (a close of the dialog is No).
int ProgramQuestion(const QString& text, const QString& caption, const QString& yesText, const QString& noText);

void SetMessageHandler(MessageHandler handler);

// A question asked in a window of the program's own: `show` shows the window
// and returns the answer (IdYes for its first button, IdNo for the second or a
// close). While a test prepares answers, its queue answers instead.
int AskInWindow(const MessageRequest& request, const std::function<int()>& show);

// What the user picks in one of the program's dialogs.
enum class Choice { OpenFile, Font, Colour };

struct ChoiceRequest {
    Choice kind = Choice::OpenFile;
    QString caption;
};

// The user's pick in a dialog: `show` shows the real dialog and returns the
// file's path, the font (QFont::toString()) or the colour (QColor::name()),
// or an empty text when the dialog is cancelled. While a test prepares
// answers, its next prepared choice answers instead and no dialog shows.
QString Choose(Choice kind, const QString& caption, const std::function<QString()>& show);

// Tests: answers questions from a queue in order and records every request.
// A box with only an OK button is answered IdOk when the queue is empty; a
// question with no answer left throws, so an unexpected question fails the test.
class PreparedAnswers {
public:
    PreparedAnswers();
    explicit PreparedAnswers(std::vector<int> answers);
    ~PreparedAnswers();
    PreparedAnswers(const PreparedAnswers&) = delete;
    PreparedAnswers& operator=(const PreparedAnswers&) = delete;

    void push(int answer) { answers_.push_back(answer); }
    const std::vector<MessageRequest>& asked() const { return asked_; }
    bool allUsed() const { return answers_.empty() && choices_.empty(); }
    // The next dialog's pick (an empty text cancels it); a dialog with no pick
    // left throws, as an unexpected question does.
    void pushChoice(const QString& choice) { choices_.push_back(choice); }
    // The program's own windows and the real dialogs show after all (a test
    // of such a window or dialog itself); message boxes are still answered here.
    void letDialogsShow() { dialogsShow_ = true; }
    bool dialogsShow() const { return dialogsShow_; }
    const std::vector<ChoiceRequest>& chosen() const { return chosen_; }
    // Sees each question as it is asked, before it is answered (what else is
    // on screen at that moment).
    void watch(std::function<void(const MessageRequest&)> watcher) { watcher_ = std::move(watcher); }

    int answer(const MessageRequest& request);
    QString choose(const ChoiceRequest& request);

private:
    std::deque<int> answers_;
    std::deque<QString> choices_;
    std::vector<MessageRequest> asked_;
    std::vector<ChoiceRequest> chosen_;
    std::function<void(const MessageRequest&)> watcher_;
    bool dialogsShow_ = false;
    MessageHandler previous_;
    PreparedAnswers* previousPrepared_;
};

} // namespace mq
