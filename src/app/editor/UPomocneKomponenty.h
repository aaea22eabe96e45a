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
    // The tree's panel as wide as the user left it, within the limits.
    void ApplySplitterPosition();
    // The selected-cards list shares the work form's panel width.
    void Panel2Resize(int width);

    QPointer<QWidget> ZalozkaUceni_hlavniKomponenty;
    QPointer<QSplitter> Splitter1;
    QPointer<QWidget> Panel1;
    QPointer<QWidget> Panel2;

    // The splitter leaves the work form at least 195 pixels; the tree's panel
    // takes 150 to 10000.
    static constexpr int kPanel2MinWidth = 195;
    static constexpr int kPanel2MaxWidth = 10000;
    static constexpr int kPanel1MinWidth = 150;
    static constexpr int kPanel1MaxWidth = 10000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFPomocneKomponenty* FPomocneKomponenty;
