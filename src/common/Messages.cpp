#include "common/Messages.h"

#include <QDebug>
#include <stdexcept>

namespace mq {
namespace {

MessageHandler g_handler;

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
    MessageRequest request{text, caption, Buttons::YesNo, Icon::Question, 0, true, yesText, noText};
    if (g_handler)
        return g_handler(request) == IdYes ? IdYes : IdNo;
    qWarning().noquote() << caption << ":" << text;
    return IdNo;
}

void SetMessageHandler(MessageHandler handler) { g_handler = std::move(handler); }

PreparedAnswers::PreparedAnswers() : previous_(g_handler)
{
    g_handler = [this](const MessageRequest& r) { return answer(r); };
}

PreparedAnswers::PreparedAnswers(std::vector<int> answers) : PreparedAnswers()
{
    answers_.assign(answers.begin(), answers.end());
}

PreparedAnswers::~PreparedAnswers() { g_handler = previous_; }

int PreparedAnswers::answer(const MessageRequest& request)
{
    asked_.push_back(request);
    if (!answers_.empty()) {
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    if (request.buttons == Buttons::Ok)
        return IdOk;
    throw std::logic_error("unexpected question: " + request.text.toStdString());
}

} // namespace mq
