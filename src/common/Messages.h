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
    bool allUsed() const { return answers_.empty(); }

private:
    int answer(const MessageRequest& request);

    std::deque<int> answers_;
    std::vector<MessageRequest> asked_;
    MessageHandler previous_;
};

} // namespace mq
