/*
 * The learning-options frame of the test pick screen: two check rows, a repeat-interval combo, a
 * knowledge-range combo, a switch-sides row and a help label at the bottom. The constructor builds
 * the controls with both combos unchosen and routes the events of every control and of each
 * combo's popup list through eventFilter. ShowRowsFor decides which rows are visible for a test
 * type, then Zobrazeni places the rows and finally the help label. The filter swaps help texts
 * while a combo's list is open and restores them when it closes.
 */
#include "app/editor/UMenuZk.h"

#include "store/uloc.h"
#include "widgets/HelpBar.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <algorithm>

TFrMenuZk::TFrMenuZk(QWidget* parent)
    : QFrame(parent), z1(new QCheckBox(this)), l1(new QLabel(UiTexts::IncludeSubfolders, this)),
      z2(new QCheckBox(this)), l2(new QLabel(this)), C1(new QComboBox(this)), L3(new QLabel(this)),
      c2(new QComboBox(this)), l4(new QLabel(this)), l5(new QLabel(this)), ZKNapoveda(new QLabel(this))
{
    setObjectName(QStringLiteral("FrMenuZk"));
    C1->setObjectName(QStringLiteral("C1"));
    c2->setObjectName(QStringLiteral("c2"));
    C1->addItems({UiTexts::RepeatAfter2, UiTexts::RepeatAfter4, UiTexts::RepeatAfter6, UiTexts::RepeatAfter10,
                  UiTexts::RepeatAfter2To6, UiTexts::RepeatAfter4To10, UiTexts::RepeatAfter10Plus});
    c2->addItems({UiTexts::KnowledgeUpTo10, UiTexts::KnowledgeUpTo20, UiTexts::KnowledgeUpTo30,
                  UiTexts::KnowledgeUpTo40, UiTexts::KnowledgeUpTo50, UiTexts::KnowledgeUpTo60,
                  UiTexts::KnowledgeUpTo70, UiTexts::KnowledgeUpTo80, UiTexts::KnowledgeUpTo90,
                  UiTexts::KnowledgeUpTo100});
    // Nothing is chosen until the user chooses: the test start asks for it.
    C1->setCurrentIndex(-1);
    c2->setCurrentIndex(-1);
    ZKNapoveda->setWordWrap(true);
    // The frame and every child are filtered, so entering any of them shows the learning-options
    // help in the help bar.
    for (QWidget* w : std::initializer_list<QWidget*>{this, z1, l1, z2, l2, L3, l4, l5, ZKNapoveda, C1, c2})
        w->installEventFilter(this);
    // A combo's popup view gets Show and Hide events as its list opens and closes; filtering the
    // view is how those moments are caught.
    for (QComboBox* combo : {C1, c2})
        combo->view()->installEventFilter(this);
    SetPickCaptions();
    ShowRowsFor(1);
}

void TFrMenuZk::SetPickCaptions()
{
    l2->setText(UiTexts::RandomOrder);
    L3->setText(UiTexts::RepeatUnknownIn);
    l5->setText(UiTexts::SwitchQuestionsAnswers);
    l4->setText(UiTexts::KnowledgeRange);
}

void TFrMenuZk::ShowRowsFor(int type)
{
    // The include-subfolders row is hidden for every type.
    for (QWidget* w : std::initializer_list<QWidget*>{z1, l1})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{z2, l2})
        w->setVisible(type != 3);
    for (QWidget* w : std::initializer_list<QWidget*>{c2, l4})
        w->setVisible(type == 3);
    for (QWidget* w : std::initializer_list<QWidget*>{C1, L3, l5})
        w->show();
    Zobrazeni();
}

void TFrMenuZk::Zobrazeni()
{
    // Rows at equal fractions of the height, in their fixed order; labels on
    // the left, their controls in a right column.
    const int rows = 6;
    // Six slots share the height less a 10 px margin, with 24 px as the minimum: height 190 gives
    // 180/6 = 30, while height 100 gives 15, so 24 is used.
    const int step = std::max(24, (height() - 10) / rows);
    // The label column takes three fifths of the width: at width 300 the controls start at x 180
    // and are max(40, 300-180-8) = 112 wide.
    const int column = width() * 3 / 5;
    struct Row {
        QLabel* label;
        QWidget* control;
    };
    // Rows keep their slots even when hidden, so a hidden row leaves a gap. The switch-sides row
    // has only its label.
    const Row order[] = {{l1, z1}, {l2, z2}, {L3, C1}, {l4, c2}, {l5, nullptr}};
    for (int i = 0; i < 5; ++i) {
        const int top = 5 + i * step;
        order[i].label->setGeometry(8, top, column - 12, 22);
        if (order[i].control)
            order[i].control->setGeometry(column, top, std::max(40, width() - column - 8), 22);
    }
    zarovnaniNapovedy();
}

void TFrMenuZk::zarovnaniNapovedy()
{
    // The help label takes a quarter of the height (at least 22 px) and sits 5 px above the bottom
    // edge.
    const int h = std::max(22, height() / 4);
    ZKNapoveda->setGeometry(8, height() - h - 5, std::max(10, width() - 16), h);
}

void TFrMenuZk::Help(const QString& text) { ZKNapoveda->setText(text); }

void TFrMenuZk::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FrameResize();
}

bool TFrMenuZk::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        mq::HelpBar(UiTexts::LearningOptionsHelp);
        break;
    case QEvent::Show:
        // A combo box's list opens: its explanation replaces the help for a while.
        if (watched == C1->view() || watched == c2->view()) {
            // The help shown before the list opened is kept here and put back on Hide.
            rememberedHelp_ = ZKNapoveda->text();
            Help(watched == C1->view() ? UiTexts::RepeatInHelp : UiTexts::KnowledgeRangeHelp);
        }
        break;
    case QEvent::Hide:
        if (watched == C1->view() || watched == c2->view())
            Help(rememberedHelp_);
        break;
    case QEvent::FocusOut:
        if (watched == C1 || watched == c2)
            mq::HelpBar(QString());
        break;
    default:
        break;
    }
    // The base result is returned, so no event is consumed here.
    return QFrame::eventFilter(watched, event);
}
