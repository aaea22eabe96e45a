/*
 * Shows either Reklama->Ads (PC) or Reklama->Polls (Mobil) in an eight-column tree, with
 * Selected() choosing the vector by radio button. Every edit works on that vector in place and
 * ends with Zobraz(), which rebuilds every row. Each row keeps its vector position in
 * Qt::UserRole, and the key filter uses it to reach the record. Delete erases a record and Space
 * stamps it answered today; the buttons clear the whole list or stamp every record. Each time the
 * window is activated it refills, so changes made elsewhere show.
 */
#include "app/dialogs/UDiagnostika01R.h"

#include "common/Days.h"
#include "store/UReklama.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The window deletes itself on close, and the QPointer then reads null.
QPointer<TDiagnostika01R> Diagnostika01R;

TDiagnostika01R::TDiagnostika01R(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Diagnostika01R"));
    setWindowFlag(Qt::Window); // a window of its own, also over the settings dialog that opens it
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Diagnostika01R"));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("[i]"), QStringLiteral("Otazka"),
                                QStringLiteral("Odpoved"), QStringLiteral("polozek"), QStringLiteral("odezva"),
                                QStringLiteral("date"), QStringLiteral("link")});
    // A width of -1 is skipped by the loop, leaving the date column at its default width.
    const int widths[] = {80, 35, 200, 200, 60, 60, -1, 100};
    for (int column = 0; column < 8; ++column) {
        if (widths[column] > 0)
            ListView1->setColumnWidth(column, widths[column]);
    }
    // The filter takes the tree's Delete and Space keys before the tree handles them.
    ListView1->installEventFilter(this);
    PC = new QRadioButton(QStringLiteral("PC"), this);
    PC->setObjectName(QStringLiteral("PC"));
    Mobil = new QRadioButton(QStringLiteral("Mobil"), this);
    Mobil->setObjectName(QStringLiteral("Mobil"));
    SmazatVSE = new QPushButton(QStringLiteral("Smazat VSE"), this);
    SmazatVSE->setObjectName(QStringLiteral("SmazatVSE"));
    BitBtn1 = new QPushButton(QStringLiteral("Zobrazeno VSE"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* buttons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(PC), static_cast<QWidget*>(Mobil), static_cast<QWidget*>(Label1)})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(SmazatVSE);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListView1);
    layout->addLayout(buttons);

    // A switch toggles both radio buttons, one off and one on; refilling only on the one turning
    // on avoids a second rebuild.
    connect(PC, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Zobraz();
    });
    connect(Mobil, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Zobraz();
    });
    connect(SmazatVSE, &QPushButton::clicked, this, [this] { SmazatVSEClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    PC->setChecked(true);
    Label1->setText(QStringLiteral("PC"));
    Zobraz();
}

std::vector<rReklamaVSouboru>& TDiagnostika01R::Selected()
{
    // Returns a reference, so callers edit the store's records directly.
    return Mobil->isChecked() ? Reklama->Polls : Reklama->Ads;
}

void TDiagnostika01R::Zobraz()
{
    Label1->setText(Mobil->isChecked() ? QStringLiteral("Mobil") : QStringLiteral("PC"));
    ListView1->clear();
    const std::vector<rReklamaVSouboru>& records = Selected();
    // i is the record's position in the vector; it is shown in column "[i]" and stored for the key
    // filter.
    for (size_t i = 0; i < records.size(); ++i) {
        const rReklamaVSouboru& r = records[i];
        auto* row = new QTreeWidgetItem(ListView1);
        row->setText(0, QString::number(r.Id));
        row->setText(1, QString::number(i));
        row->setText(2, r.Texts[0]);
        row->setText(3, r.Texts[1]);
        row->setText(4, QString::number(r.OptionCount));
        row->setText(5, QString::number(r.Answer));
        row->setText(6, QString::number(r.DayAnswered));
        row->setText(7, r.Texts[2]);
        // This index stays valid only until the vector changes, which is why every edit ends with
        // Zobraz().
        row->setData(0, Qt::UserRole, int(i));
    }
}

void TDiagnostika01R::SmazatVSEClick()
{
    // Empties the chosen list in the store itself, not just in the view.
    Selected().clear();
    Zobraz();
}

void TDiagnostika01R::BitBtn1Click()
{
    for (rReklamaVSouboru& r : Selected())
        r.DayAnswered = mq::Today();
    Zobraz();
}

bool TDiagnostika01R::event(QEvent* event)
{
    // Refilled on every activation, then passed on so normal handling still runs.
    if (event->type() == QEvent::WindowActivate)
        Zobraz();
    return TForm::event(event);
}

bool TDiagnostika01R::eventFilter(QObject* watched, QEvent* event)
{
    // Any other object or event goes on unfiltered.
    if (watched != ListView1 || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Delete && key != Qt::Key_Space)
        return false;
    QTreeWidgetItem* row = ListView1->currentItem();
    // Even with no selection the key is consumed, so the tree never handles Delete or Space
    // itself.
    if (!row || !row->isSelected())
        return true; // nothing selected: nothing to do
    std::vector<rReklamaVSouboru>& records = Selected();
    const int index = row->data(0, Qt::UserRole).toInt();
    // An index outside the vector (a row older than the last change) is ignored but still
    // consumed.
    if (index < 0 || index >= int(records.size()))
        return true;
    if (key == Qt::Key_Delete)
        records.erase(records.begin() + index);
    else
        records[size_t(index)].DayAnswered = mq::Today();
    Zobraz();
    return true;
}
