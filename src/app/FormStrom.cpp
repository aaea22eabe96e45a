#include "app/FormStrom.h"

#include "app/UEditor.h"
#include "store/UDman.h"

#include <QTreeWidget>
#include <exception>

TFstrom* Fstrom = nullptr;

TFstrom::TFstrom(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Fstrom"));
    Tree_View1 = new QTreeWidget(this);
    Tree_View1->setObjectName(QStringLiteral("Tree_View1"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
}

void TFstrom::FormCreate()
{
    // Settings that cannot be read give way to the defaults, without a word.
    try {
        FEditor->NactiNastaveni();
    } catch (const std::exception&) {
        FEditor->VychoziStavConfForm();
    }
    FEditor->VisualNastaveni();
    FEditor->NastavVzhled(0, 0);
    // Awaiting their classes: the captions of the tree form's labels and menus,
    // TPaint.RegisterForm for this form, and the welcome board StartTabule when
    // Reklama's welcome flag is 1.
}

void TFstrom::KliknutiNaUlozStrom2(const QString& basePath)
{
    ::KliknutiNaUlozStrom2(Tree, *DMan, basePath);
}
