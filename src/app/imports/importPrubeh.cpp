/*
 * Builds the import progress dialog at fixed positions: a bar between "0%" and "100%" labels, a
 * list for the file name and the import's counts, and an OK that ends the dialog with result 1.
 */
#include "app/imports/importPrubeh.h"

#include "store/uloc.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

TImport_Prubeh::TImport_Prubeh() : TDialogForm({400, 300, 245, false, false, false})
{
    setObjectName(QStringLiteral("Import_Prubeh"));
    setWindowTitle(UiTexts::ImportProgress);
    Label1 = MakeDialogLabel(UiTexts::Percent0, this, "Label1");
    Label1->setGeometry(10, 10, 40, 20);
    Label2 = MakeDialogLabel(UiTexts::Percent100, this, "Label2");
    Label2->setGeometry(350, 10, 40, 20);
    Label2->setAlignment(Qt::AlignRight);
    // Qt's default range of 0 to 100 fits the percentages the import hands to setValue.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(10, 32, 380, 20);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(10, 60, 380, 190);
    OK = MakeDialogButton(UiTexts::BtnOk, this, "OK");
    OK->setGeometry(150, 260, 100, 28);
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, [this] { done(1); });
}
