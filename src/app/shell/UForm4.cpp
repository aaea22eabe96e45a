#include "app/shell/UForm4.h"

#include "app/editor/UEditor.h"
#include "common/EventPump.h"
#include "common/Paths.h"

#include <QTreeWidget>

TForm4* Form4 = nullptr;

void TForm4::FormCreate()
{
    FEditor->DatabaseList.LDatabaze->clear();
    mq::ProcessMessages();
    // The list is kept sorted by caption, letter case aside.
    FEditor->prohledaniDatabazi(mq::ResolvePath(QStringLiteral("DATA/VCL")));
}
