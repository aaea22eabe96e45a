#pragma once

#include "widgets/Forms.h"

// Created empty and hidden at start; its window is built where its work is.
class TDialog_NavratNaDatabazi : public TForm {
public:
    using TForm::TForm;
};

extern TDialog_NavratNaDatabazi* Dialog_NavratNaDatabazi;
