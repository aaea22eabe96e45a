#pragma once

#include "widgets/Forms.h"

// Created empty and hidden at start; its window is built where its work is.
class TDMSocket : public TForm {
public:
    using TForm::TForm;
};

extern TDMSocket* DMSocket;
