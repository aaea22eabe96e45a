// The poll panel of a drill run: the state store's waiting advertisement or
// poll, the user's answer stored and counted.
#include "app/editor/PollPanel.h"

#include "app/dialogs/WebLinks.h"
#include "app/editor/ScreenControls.h"
#include "app/session/EditorScreen.h"
#include "store/UReklama.h"
#include "store/uloc.h"

#include <QEvent>
#include <QStringList>
#include <QTextEdit>
#include <algorithm>
#include <vector>

using namespace screen_controls;

// The members are initialised in their declared order: form_, then continue_, then text_.
// answerCodes_ stays zero until ShowPollPanel fills it.
TPollPanel::TPollPanel(QWidget* form)
    : QObject(form), form_(form), continue_(MakeButton(form, "POKRACUJPOREKLAME")),
      text_(Make<QTextEdit>(form, "Anketa"))
{
    // names[k] names answers_[k], so this array must keep six entries.
    const char* names[6] = {"ANKETNI1", "ANKETNI2", "ANKETNI3", "ANKETNI4", "ANKETNI5", "ANKETNI6"};
    for (std::size_t k = 0; k < answers_.size(); ++k)
        answers_[k] = MakeButton(form, names[k]);
}

void TPollPanel::Connect()
{
    // QTextEdit receives mouse presses on its viewport, so the filter watches the viewport and not
    // the edit itself.
    text_->viewport()->installEventFilter(this);
    for (int k = 0; k < 6; ++k)
        connect(answers_[std::size_t(k)], &QPushButton::clicked, this, [this, k] { ANKETNIClick(k + 1); });
    connect(continue_, &QPushButton::clicked, this, [this] { POKRACUJPOREKLAMEClick(); });
}

void TPollPanel::Localise() { continue_->setText(UiTexts::ContinueDots); }

// A mouse press on the text opens the advertisement's link.
bool TPollPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_->viewport() && event->type() == QEvent::MouseButtonPress) {
        form_->setFocus();
        otevriReklamLink();
    }
    // Returning false lets the text edit handle the press as well.
    return false;
}

void TPollPanel::otevriReklamLink()
{
    // An empty link, or one of one or two characters, is not opened.
    if (link_.size() > 2)
        mq::OpenWebAddress(link_);
}

void TPollPanel::ANKETNIClick(int k)
{
    if (k < 1 || k > 6 || !Reklama)
        return;
    // Button k sends answerCodes_[k-1], which ShowPollPanel sets to k. After the count, a drill
    // screen asks for its question step again; other screens stay as they are.
    Reklama->AnswerPoll(answerCodes_[std::size_t(k - 1)], 0, 0);
    Reklama->CountRun();
    if (IsDrill(ScreenOwner->Screen()))
        ScreenOwner->Request(ScreenOwner->Screen(), TTestStep::Question);
}

void TPollPanel::POKRACUJPOREKLAMEClick()
{
    if (!Reklama)
        return;
    // Continue answers with code 0. A new question is requested only after a self-graded answer,
    // or after the question step of a written drill.
    Reklama->AnswerPoll(0, 0, 0);
    Reklama->CountRun();
    const TEditorScreen screen = ScreenOwner->Screen();
    const TTestStep step = ScreenOwner->Step();
    if ((screen == TEditorScreen::SelfGradedDrill && step == TTestStep::Answer)
        || (screen == TEditorScreen::WrittenDrill && step > TTestStep::Question))
        ScreenOwner->Request(screen, TTestStep::Question);
}

void TPollPanel::ShowPollPanel(bool isPoll, int index)
{
    if (!Reklama)
        return;
    // With no store or a bad index, the panel keeps what it showed, including the selection.
    const std::vector<rReklamaVSouboru>& items = isPoll ? Reklama->Polls : Reklama->Ads;
    if (index < 0 || index >= int(items.size()))
        return;
    const rReklamaVSouboru& r = items[std::size_t(index)];
    Reklama->SelectedIsPoll = isPoll;
    Reklama->SelectedIndex = index;
    QStringList lines;
    link_.clear();
    // link_ is cleared first, so the last link line wins. Example: "See [Our page]addr] now" shows
    // only "Our page" and sets link_ to "addr". A line without two ']' after '[' is shown whole,
    // and empty lines are dropped.
    for (const QString& text : r.Texts) {
        // A link line reads " [caption]address]": the caption is shown, the
        // address opened on a click.
        const qsizetype open = text.indexOf(u'[');
        const qsizetype mid = open >= 0 ? text.indexOf(u']', open) : -1;
        const qsizetype end = mid >= 0 ? text.indexOf(u']', mid + 1) : -1;
        if (end > mid && mid > open && open >= 0) {
            lines << text.mid(open + 1, mid - open - 1);
            link_ = text.mid(mid + 1, end - mid - 1);
        } else if (!text.isEmpty()) {
            lines << text;
        }
    }
    text_->setPlainText(lines.join(u'\n'));
    // Polls show at most six options and advertisements none. Unused buttons are emptied and
    // hidden, and every code is reset to k+1.
    const int options = isPoll ? std::min<int>(r.OptionCount, 6) : 0;
    for (int k = 0; k < 6; ++k) {
        TShapeButton* button = answers_[std::size_t(k)];
        button->setText(k < options ? r.Options[std::size_t(k)] : QString());
        button->setVisible(k < options);
        answerCodes_[std::size_t(k)] = static_cast<quint8>(k + 1);
    }
    continue_->setVisible(!isPoll);
}

bool TPollPanel::PickAdvertisement()
{
    // Polls are scanned before advertisements, and the first item with DayAnswered 0 is shown.
    for (const bool isPoll : {true, false}) {
        const std::vector<rReklamaVSouboru>& items = isPoll ? Reklama->Polls : Reklama->Ads;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].DayAnswered == 0) {
                ShowPollPanel(isPoll, int(i));
                return true;
            }
        }
    }
    return false;
}

QString TPollPanel::AdvertisementLine() const
{
    const std::vector<rReklamaVSouboru>& items = Reklama->SelectedIsPoll ? Reklama->Polls : Reklama->Ads;
    const rReklamaVSouboru& r = items.at(std::size_t(Reklama->SelectedIndex));
    // The link line keeps its markup, so that the ad line opens it too.
    QString line = r.Texts[0];
    // Only later texts with '[' and at least two ']' are appended, with their markup kept.
    for (std::size_t i = 1; i < r.Texts.size(); ++i)
        if (r.Texts[i].contains(u'[') && r.Texts[i].count(u']') >= 2)
            line += r.Texts[i];
    return line;
}

void TPollPanel::HidePollPanel()
{
    text_->hide();
    for (TShapeButton* button : answers_)
        button->hide();
    continue_->hide();
}

// The answer only reflects the text's visibility.
bool TPollPanel::IsShown() const { return text_->isVisible(); }

QWidget* TPollPanel::Place(int width, int bottom)
{
    const bool isPoll = Reklama->SelectedIsPoll;
    const std::vector<rReklamaVSouboru>& items = isPoll ? Reklama->Polls : Reklama->Ads;
    const int options = isPoll ? std::min<int>(items.at(std::size_t(Reklama->SelectedIndex)).OptionCount, 6) : 0;
    const int w = width - 20;
    // Rows are ceil(options/2), at least 1, on a 38-pixel pitch. Example: 5 options give 3 rows,
    // buttonsTop = bottom - 114, and a text height of max(40, buttonsTop - 18).
    const int rows = isPoll ? std::max(1, (options + 1) / 2) : 1;
    const int buttonsTop = bottom - rows * 38;
    text_->setGeometry(10, 10, w, std::max(40, buttonsTop - 18));
    text_->show();
    text_->raise();
    if (!isPoll) {
        continue_->setGeometry((width - 180) / 2, buttonsTop, 180, 32);
        continue_->show();
        continue_->raise();
        return continue_;
    }
    // Example: width 400 gives w = 380 and half = 186, so the second column starts at x = 204.
    const int half = (w - 8) / 2;
    for (int k = 0; k < options; ++k) {
        TShapeButton* button = answers_[std::size_t(k)];
        button->setGeometry(10 + (k % 2) * (half + 8), buttonsTop + (k / 2) * 38, half, 32);
        button->show();
        button->raise();
    }
    return answers_[0];
}
