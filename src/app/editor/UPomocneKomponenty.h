#pragma once

#include "widgets/Forms.h"

#include <QPointer>

class QSplitter;
class TPaint;

// The side-panel form: the panel that the layout engine puts on the management
// slide, split between the folder tree (Panel1) and the work form (Panel2).
class TFPomocneKomponenty : public TForm {
public:
    using TForm::TForm;

    void FormCreate() override;
    // Hands the panel to the layout engine.
    void Attach(TPaint& paint);
    // After the splitter moved: remember its place, lay out what stands beside it.
    void Splitter1Moved(int position);

    QPointer<QWidget> ZalozkaUceni_hlavniKomponenty;
    QPointer<QSplitter> Splitter1;
    QPointer<QWidget> Panel1;
    QPointer<QWidget> Panel2;

    static constexpr int kPanel2MinWidth = 190;
    static constexpr int kPanel2MaxWidth = 10000;
};

extern TFPomocneKomponenty* FPomocneKomponenty;
