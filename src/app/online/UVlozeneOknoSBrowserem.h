#pragma once

#include "widgets/Forms.h"

class TCatalogueBrowser;
class TCatalogueEngine;

// The borderless form holding the web browser, docked in the catalogue window.
class TVlozeneOknoSBrowserem : public TForm {
public:
    TVlozeneOknoSBrowserem(TCatalogueEngine& engine, QWidget* parent = nullptr);

    // Key strokes reach the page as they are: the site's forms take Enter.
    // Its view is a child of this form.
    TCatalogueBrowser* WebBrowser1;
};
