#pragma once

#include "widgets/Forms.h"

// A small start-up form whose creation fills the work form's database list.
class TForm4 : public TForm {
public:
    using TForm::TForm;
    void FormCreate() override;
};

extern TForm4* Form4;
