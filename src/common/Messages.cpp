/*
 * Sends every message box, question and dialog pick through one handler and one PreparedAnswers
 * pointer shared by the whole program. A PreparedAnswers saves both when it is made, installs
 * itself and restores them when freed, so instances nest and must be freed in the reverse of the
 * order they were made in.
 */
#include "common/Messages.h"

#include <QDebug>
#include <stdexcept>

namespace mq {
namespace {

MessageHandler g_handler;
PreparedAnswers* g_prepared = nullptr;

// The answer that does the least: Ok for a box with only OK, Cancel where there is one, No for
// Yes/No; the last return covers a value outside the enum.
int CarefulAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return IdOk;
    case Buttons::OkCancel:
        return IdCancel;
    case Buttons::YesNo:
        return IdNo;
    case Buttons::YesNoCancel:
        return IdCancel;
    }
    return IdCancel;
}

} // namespace

int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon, int defaultAnswer)
{
    MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultAnswer = defaultAnswer;
    if (g_handler)
        return g_handler(request);
    qWarning().noquote() << caption << ":" << text;
    return CarefulAnswer(buttons);
}

int ProgramQuestion(const QString& text, const QString& caption, const QString& yesText, const QString& noText)
{
    // Fields in declaration order: ownDialog is true and ownWindow false.
    MessageRequest request{text, caption, Buttons::YesNo, Icon::Question, 0, true, yesText, noText, false, QString()};
    if (g_handler)
        return g_handler(request) == IdYes ? IdYes : IdNo;
    qWarning().noquote() << caption << ":" << text;
    return IdNo;
}

void SetMessageHandler(MessageHandler handler) { g_handler = std::move(handler); }

int AskInWindow(const MessageRequest& request, const std::function<int()>& show)
{
    if (g_prepared && !g_prepared->dialogsShow()) {
        const int answer = g_prepared->answer(request);
        // A prepared IdOk counts as yes too, so a test may use either.
        return answer == IdYes || answer == IdOk ? IdYes : IdNo;
    }
    return show() == IdYes ? IdYes : IdNo;
}

QString Choose(Choice kind, const QString& caption, const std::function<QString()>& show)
{
    if (g_prepared && !g_prepared->dialogsShow())
        return g_prepared->choose(ChoiceRequest{kind, caption});
    return show();
}

PreparedAnswers::PreparedAnswers() : previous_(g_handler), previousPrepared_(g_prepared)
{
    // The handler calls this object, so it must not outlive it; the destructor puts the previous
    // one back.
    g_handler = [this](const MessageRequest& r) { return answer(r); };
    g_prepared = this;
}

PreparedAnswers::PreparedAnswers(std::vector<int> answers) : PreparedAnswers()
{
    answers_.assign(answers.begin(), answers.end());
}

PreparedAnswers::~PreparedAnswers()
{
    g_handler = previous_;
    g_prepared = previousPrepared_;
}

int PreparedAnswers::answer(const MessageRequest& request)
{
    // The watcher runs before the request is recorded or answered.
    if (watcher_)
        watcher_(request);
    asked_.push_back(request);
    if (!answers_.empty()) {
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // The request is already recorded in asked_, even when the question below throws.
    if (request.buttons == Buttons::Ok)
        return IdOk;
    throw std::logic_error("unexpected question: " + request.text.toStdString());
}

QString PreparedAnswers::choose(const ChoiceRequest& request)
{
    chosen_.push_back(request);
    if (choices_.empty())
        throw std::logic_error("unexpected dialog: " + request.caption.toStdString());
    QString choice = choices_.front();
    choices_.pop_front();
    return choice;
}

} // namespace mq
