#pragma once

#include "widgets/Forms.h"

// Created empty and hidden at start; its window is built where its work is.
class TFormEdit : public TForm {
public:
    using TForm::TForm;
};

extern TFormEdit* FormEdit;
