// The drill's controls, its status line figures and the grades of a run.
#include "app/editor/DrillScreen.h"

#include "app/editor/ScreenControls.h"
#include "common/Days.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ARichEdit.h"
#include "widgets/SmoothButton.h"
#include "widgets/StatusPanels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <initializer_list>

using namespace screen_controls;

namespace {

constexpr int kStatusWidths[4] = {80, 90, 95, 150};

// The figures follow the width the layout gives their line.
class TStatusFit : public QObject {
public:
    TStatusFit(TDrillScreen* drill, QObject* parent) : QObject(parent), drill_(drill) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            drill_->FitStatusPanels();
        return false;
    }

private:
    TDrillScreen* drill_;
};

QString DueDateText(std::int32_t day)
{
    return day <= 0 ? QString() : QLocale().toString(mq::DateOfDay(day), QLocale::ShortFormat);
}

} // namespace

TDrillScreen::TDrillScreen(QWidget* form)
    : form_(form), question_(Make<QTextEdit>(form, "MZKC")), answer_(Make<QTextEdit>(form, "MZKA")),
      writtenQuestion_(Make<QTextEdit>(form, "MPisZKC")), writtenAnswer_(Make<TARichEdit>(form, "MPisZKA")),
      questionCaption_(Make<QLabel>(form, "LCeskyPis")), answerCaption_(Make<QLabel>(form, "LAnglickyPis")),
      correction_(Make<QLabel>(form, "LOprava")), grade1_(Make<TSmoothButton>(form, "BZnalost1")),
      grade2_(Make<TSmoothButton>(form, "BZnalost2")), grade3_(Make<TSmoothButton>(form, "BZnalost3")),
      showAnswer_(Make<TSmoothButton>(form, "BtnZobrazOdpoved")),
      checkAnswer_(Make<TSmoothButton>(form, "BtnPotvrdOdpoved")),
      toWritten_(Make<TSmoothButton>(form, "PrepniTypZkouseni")),
      toSelfGraded_(Make<TSmoothButton>(form, "VypniPisemneZkouseni")), goOn_(MakeButton(form, "ButPokracovat")),
      worstGrade_(MakeButton(form, "NejhorsiZnamka")), end_(MakeButton(form, "UkonciZk")),
      back_(MakeButton(form, "Zpet")), continue_(MakeButton(form, "Pokracuj")), separator_(MakeButton(form, "separe")),
      methodSwitch_(Make<QLabel>(form, "PrepinaciTlacImag"))
{
    // The grade buttons carry their interval glyph under the caption.
    for (TSmoothButton* grade : {grade1_, grade2_, grade3_})
        grade->Appearance().SetLayout(mq::blPictureBottom);
}

void TDrillScreen::SetUp(QStatusBar* bar)
{
    checkCaption_ = UiTexts::CheckTheAnswer;
    showCaption_ = UiTexts::ShowTheAnswer;
    bar_ = new QWidget(form_);
    bar_->setObjectName(QStringLiteral("DrillBar"));
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* button : std::initializer_list<QWidget*>{showAnswer_, checkAnswer_, grade1_, grade2_, grade3_,
                                                           continue_, back_, toWritten_, toSelfGraded_, end_}) {
        button->setParent(bar_);
        button->setMinimumHeight(40);
        row->addWidget(button);
    }
    // The bar is worked from the keyboard: its smooth buttons take the focus.
    for (TSmoothButton* button : {showAnswer_, checkAnswer_, grade1_, grade2_, grade3_, toWritten_, toSelfGraded_})
        button->SetTabStop(true);
    bar_->hide();
    continue_->setText(UiTexts::ContinueDots);
    back_->setText(UiTexts::DrillBack);
    end_->setText(UiTexts::DrillEndTest);
    statusBar_ = bar;
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new TStatusPanel(kStatusWidths[i], bar);
        bar->addWidget(panels_[i]);
    }
    bar->installEventFilter(new TStatusFit(this, this));
    for (QTextEdit* box : {question_, answer_, writtenQuestion_}) {
        box->setReadOnly(true);
        // The card's lines get the room: in a small window a thick margin
        // would cost a whole line of a two-line answer.
        box->document()->setDocumentMargin(1);
    }
}

void TDrillScreen::Hide(bool keepMethodSwitch)
{
    for (QWidget* w : std::initializer_list<QWidget*>{question_, answer_, writtenQuestion_, writtenAnswer_, bar_})
        if (w)
            w->hide();
    if (!keepMethodSwitch)
        methodSwitch_->hide();
}

void TDrillScreen::ShowBar(std::initializer_list<QWidget*> shown, bool skin)
{
    // With the skin the learning bar holds the drill's buttons: this bar keeps
    // only what is left to say, in the work form's lower right corner, clear
    // of the boxes' captions. The test can be ended from every step, besides
    // the navigation bar's close icon, and a grade not yet applied can be
    // taken back.
    const auto listed = [&shown](QWidget* button) {
        return std::find(shown.begin(), shown.end(), button) != shown.end();
    };
    bool any = false;
    for (QWidget* button : bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool visible = listed(button) || button == end_;
        button->setVisible(visible);
        any = any || visible;
    }
    // The skin's learning slide holds the end and back buttons in its band.
    if (end_->parentWidget() != bar_) {
        end_->show();
        back_->setVisible(listed(back_));
    }
    if (!skin)
        return;
    bar_->setVisible(any);
    if (any) {
        bar_->adjustSize();
        bar_->move(form_->width() - bar_->width() - 4, form_->height() - bar_->height() - 4);
        bar_->raise();
    }
}

void TDrillScreen::Localise()
{
    toWritten_->SetCaption(UiTexts::TypeAnswers);
    toSelfGraded_->SetCaption(UiTexts::DontTypeAnswers);
    grade1_->SetCaption(UiTexts::IKnewIt);
    grade1_->setToolTip(UiTexts::KeyShortcut1);
    grade2_->SetCaption(UiTexts::IKindOfKnewIt);
    grade2_->setToolTip(UiTexts::KeyShortcut2);
    grade3_->SetCaption(UiTexts::IDidntKnowIt);
    grade3_->setToolTip(UiTexts::KeyShortcut3);
    showAnswer_->SetCaption(UiTexts::ShowTheAnswer);
    checkAnswer_->SetCaption(UiTexts::CheckTheAnswer);
}

void TDrillScreen::SetStatusPanel(int panel, const QString& text)
{
    // An empty panel gives its room to the others.
    QLabel* label = panels_[panel];
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void TDrillScreen::FitStatusPanels()
{
    // Every figure on the line's width: a narrow line gives them a smaller
    // font, down to one still easy to read, rather than one figure over the next.
    if (statusBar_)
        ::FitStatusPanels(statusBar_, StatusPanels());
}

void TDrillScreen::ShowFigures(TEditorScreen screen, TTestStep step, const TFrontSummary& s)
{
    const QString left = screen == TEditorScreen::WrittenDrill && step >= TTestStep::Right
        ? UiTexts::StatusLeftAnswer
        : UiTexts::StatusLeftQuestion;
    SetStatusPanel(0, UiTexts::StatusKnowledge + QString::number(s.level / 300) + QLatin1Char('%'));
    SetStatusPanel(1, UiTexts::StatusNextDrill + DueDateText(s.due));
    SetStatusPanel(2, UiTexts::StatusTested + QString::number(s.timesTested) + QLatin1Char('x'));
    SetStatusPanel(3, left + QString::number(s.queueLength) + QStringLiteral("      "));
    FitStatusPanels();
    panels_[3]->setAlignment(screen == TEditorScreen::WrittenDrill ? Qt::AlignRight | Qt::AlignVCenter
                                                                   : Qt::AlignLeft | Qt::AlignVCenter);
}

void TDrillScreen::Pressed(int grade)
{
    lastGradeButton_ = grade;
    currentGrade_ = grade;
}
