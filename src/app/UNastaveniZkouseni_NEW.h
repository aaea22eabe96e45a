#pragma once

#include "widgets/Forms.h"

// Created empty and hidden at start; its window is built where its work is.
class TNastaveniZkouseni_NEW : public TForm {
public:
    using TForm::TForm;
};

extern TNastaveniZkouseni_NEW* NastaveniZkouseni_NEW;
