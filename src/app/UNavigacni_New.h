#pragma once

#include "widgets/Forms.h"

// Created empty and hidden at start; its window is built where its work is.
class TNavigacni_New : public TForm {
public:
    using TForm::TForm;
};

extern TNavigacni_New* Navigacni_New;
