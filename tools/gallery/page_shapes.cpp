// The shaped button in every outline kind, the forms' three kinds as the
// dialogs set them, a turned button and a hint balloon pointing at one.
#include "Gallery.h"

#include "widgets/ShapeButton.h"
#include "widgets/UCernaBublina.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace {

// One name per button kind, indexed by the kind's numeric value, so the list must follow the
// enum's order; the loop in MakeShapesPage uses these names as the button captions.
const char* const kKindNames[mq::kButtonKindCount] = {
    "bkRect",  "bkRoundRect", "bkElliptic", "bkPoly",  "bkPolyStar", "bkArc",    "bkDonut", "bkUser",
    "bkArrow", "bkArrow1",    "bkArrow2",   "bkCross", "bkCutRect",  "bkCross1", "bkOval",
};

// The look the dialogs give their buttons.
TShapeButton* FormButton(QWidget* parent, const QString& caption, mq::TIAButtonKind kind, int depth)
{
    // Only caption, kind and depth vary between callers; the gradient, its angle, both colours,
    // the white text and the 15 px font are the same for every button made here.
    auto* button = new TShapeButton(parent);
    button->setText(caption);
    button->setButtonKind(kind);
    button->setButtonDepth(depth);
    button->setGradientKind(mq::gkLinear);
    button->setGradientAngle(45);
    button->setButtonColor(10511203);
    button->setButtonColor1(4400935);
    button->setFontColor(mq::clWhite);
    QFont font = button->font();
    font.setPixelSize(15);
    button->setFont(font);
    return button;
}

// One balloon shared by every showing of the page; QPointer turns null if the balloon widget is
// deleted, and ShowBalloon then builds a new one.
QPointer<TCernaBublina> balloon;

QWidget* MakeShapesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shapes"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, mq::ColorToQColor(0x643C3C));
    palette.setColor(QPalette::WindowText, Qt::white);
    page->setPalette(palette);
    page->resize(860, 560);

    // Five columns 168 px apart and rows 110 px apart; for example kind 7, named bkUser in the
    // table, lands at column 2, row 1, so x = 356, y = 130. The 15 kinds fill three rows, ending
    // at y = 330, above the label at 362.
    for (int kind = 0; kind < mq::kButtonKindCount; ++kind) {
        const int column = kind % 5, row = kind / 5;
        auto* button = FormButton(page, QString::fromLatin1(kKindNames[kind]), mq::TIAButtonKind(kind), 3);
        button->setGeometry(20 + column * 168, 20 + row * 110, 150, 90);
        if (kind == mq::bkUser)
            button->setStringButtonRegion(QStringLiteral("0,0,150,45;0,45,75,45"));
        if (kind == mq::bkPolyStar || kind == mq::bkPoly)
            button->setPeaksNumber(kind == mq::bkPoly ? 6 : 5);
    }

    auto* forms = new QLabel(QStringLiteral("As the dialogs use them:"), page);
    forms->setGeometry(20, 362, 300, 20);
    FormButton(page, QStringLiteral("&OK"), mq::bkRect, 2)->setGeometry(20, 390, 110, 36);
    FormButton(page, QStringLiteral("Cancel"), mq::bkRoundRect, 5)->setGeometry(150, 390, 110, 36);
    auto* oval = FormButton(page, QStringLiteral("Continue"), mq::bkOval, 2);
    oval->setGeometry(280, 390, 130, 36);
    // ShowBalloon looks this button up by this name, so the two must match.
    oval->setObjectName(QStringLiteral("oval"));
    auto* disabled = FormButton(page, QStringLiteral("Disabled"), mq::bkRoundRect, 5);
    disabled->setGeometry(430, 390, 110, 36);
    disabled->setEnabled(false);

    auto* turned = FormButton(page, QStringLiteral("Turned 30\u00B0"), mq::bkRoundRect, 5);
    turned->setGeometry(600, 400, 160, 50);
    turned->setCaptionFixed(true);
    turned->setRotationCenterFixed(true);
    turned->setButtonAngle(300);
    return page;
}

// The balloon points at the oval button from above, as the work form's hints do.
void ShowBalloon(QWidget* page)
{
    // On a page without the oval button the balloon is not shown.
    auto* target = page->findChild<QWidget*>(QStringLiteral("oval"));
    if (!target)
        return;
    // FormCreate runs only when the balloon is first made, not on each showing.
    if (!balloon) {
        balloon = new TCernaBublina;
        balloon->FormCreate();
    }
    // The tip is the button's horizontal middle, 2 px below its top edge, mapped to screen
    // coordinates because the balloon is made without a parent.
    const QPoint tip = target->mapToGlobal(QPoint(target->width() / 2, 2));
    balloon->Place(tip.x(), tip.y(), 175, QStringLiteral("There are 12 cards due today. [Test options]Akce1]"), 0,
                   false);
    balloon->Appear();
}

// The constructor appends the entry during static initialization; main uses "shapes" as the tab
// title and as the screenshot file name, and runs ShowBalloon once the page is on screen.
GalleryPage registration(QStringLiteral("shapes"), MakeShapesPage, ShowBalloon);

} // namespace
