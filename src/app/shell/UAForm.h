#pragma once

#include "common/Hooks.h"

#include "widgets/Forms.h"

#include <functional>

// The bare container of a memo box's controls. A change of the keyboard layout
// while one of its controls has the focus goes to the work form's language
// handler, which keeps the layout for the box's language.
class TAForm : public TForm {
public:
    using TForm::TForm;

    mq::Hook<void()> InputLanguageChanged{"TAForm.InputLanguageChanged"};

protected:
    bool event(QEvent* event) override;
};

extern TAForm* AForm;
