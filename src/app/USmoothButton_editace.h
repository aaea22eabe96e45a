#pragma once

#include "widgets/Forms.h"

// Created empty and hidden at start; its window is built where its work is.
class TFSmoothButton_editace : public TForm {
public:
    using TForm::TForm;
};

extern TFSmoothButton_editace* FSmoothButton_editace;
