#include "app/shell/UCentralni.h"

#include "app/editor/UEditor.h"
#include "app/editor/UPomocneKomponenty.h"
#include "app/layout/Upaint.h"
#include "app/shell/UMain.h"

#include <QLayout>

TFCentralni* FCentralni = nullptr;

namespace {

TPaint* Engine() { return FEditor ? FEditor->PaintEngine : nullptr; }

} // namespace

TFCentralni::~TFCentralni()
{
    // The work form and its controls stand in our slides; they go back to
    // their own form before the slides go.
    if (TPaint* paint = Engine(); paint && paint->Controls().Central == this)
        paint->ReleaseSlides();
}

void TFCentralni::FormCreate()
{
    setObjectName(QStringLiteral("FCentralni"));
    TPaint* paint = Engine();
    if (!paint || !FMain)
        return;
    FMain->WorkArea->layout()->addWidget(this);
    show();
    paint->Controls().Central = this;
    if (FPomocneKomponenty)
        FPomocneKomponenty->Attach(*paint);
    paint->SetupSlides();
    if (FEditor->Screen == TEditorScreen::DatabaseList)
        paint->LayoutStartBoard();
}

void TFCentralni::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    if (TPaint* paint = Engine(); paint && paint->Controls().Central == this)
        paint->Relayout();
}
