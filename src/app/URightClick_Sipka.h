#pragma once

#include "widgets/Forms.h"

// Created empty and hidden at start; its window is built where its work is.
class TFRightClick_Sipka : public TForm {
public:
    using TForm::TForm;
};

extern TFRightClick_Sipka* FRightClick_Sipka;
