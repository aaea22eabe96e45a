#pragma once

#include "widgets/Forms.h"

// Its creation scaled the forms from 96 dots per inch; Qt's logical pixels do
// that for every form, so it carries nothing.
class TParentForScaleBy : public TForm {
public:
    using TForm::TForm;
};

extern TParentForScaleBy* ParentForScaleBy;
