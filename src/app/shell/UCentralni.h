#pragma once

#include "widgets/Forms.h"

// The central host: it fills the main window's work area and carries the
// slides of the layout engine, into which the work form and its controls move.
class TFCentralni : public TForm {
public:
    using TForm::TForm;
    ~TFCentralni() override;

    void FormCreate() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

extern TFCentralni* FCentralni;
