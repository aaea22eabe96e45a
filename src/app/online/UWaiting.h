#pragma once

#include "widgets/Forms.h"

class QLabel;

// The borderless "Please wait.." notice shown around blocking server calls.
class TWaiting : public TForm {
public:
    explicit TWaiting(QWidget* parent = nullptr);
    void FormCreate() override;

    QLabel* Label1 = nullptr;
};

// The window on show, null while none is.
extern TWaiting* Waiting;
