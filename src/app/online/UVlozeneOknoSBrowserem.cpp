/*
 * Wraps the view of a browser made by the catalogue engine in a borderless child form whose
 * margin-free layout fills it with that view.
 */
#include "app/online/UVlozeneOknoSBrowserem.h"

#include "app/online/CatalogueEngine.h"

#include <QVBoxLayout>

TVlozeneOknoSBrowserem::TVlozeneOknoSBrowserem(TCatalogueEngine& engine, QWidget* parent)
    : TForm(parent), WebBrowser1(engine.CreateBrowser(this))
{
    setObjectName(QStringLiteral("VlozeneOknoSBrowserem"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1->View());
}
