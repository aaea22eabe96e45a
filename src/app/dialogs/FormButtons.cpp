/*
 * Gives shaped buttons the shared form look: their kind, a bevel depth chosen by kind, a linear
 * gradient at angle 45 between two fixed colours, and a white caption; NewFormButton makes one
 * already styled.
 */
#include "app/dialogs/FormButtons.h"

void ApplyFormButtonLook(TShapeButton* button, mq::TIAButtonKind kind)
{
    button->setButtonKind(kind);
    button->setButtonDepth(kind == mq::bkRoundRect ? 5 : 2);
    button->setGradientKind(mq::gkLinear);
    button->setGradientAngle(45);
    button->setButtonColor(10511203);
    button->setButtonColor1(4400935);
    button->setFontColor(mq::clWhite);
}

TShapeButton* NewFormButton(QWidget* parent, mq::TIAButtonKind kind)
{
    auto* button = new TShapeButton(parent);
    ApplyFormButtonLook(button, kind);
    return button;
}
