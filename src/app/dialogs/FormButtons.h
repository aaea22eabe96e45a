#pragma once

#include "widgets/ShapeButton.h"

// The look every form gives its shaped buttons: a gradient from 10511203 to
// 4400935 tilted by 4.5 degrees, the raised bevel (depth 5 for round corners,
// else 2) and a white caption.
void ApplyFormButtonLook(TShapeButton* button, mq::TIAButtonKind kind = mq::bkRect);

TShapeButton* NewFormButton(QWidget* parent, mq::TIAButtonKind kind = mq::bkRect);
