/*
 * Makes the open database's board on the form: three heading captions, three count lines, and the
 * study panel with its two halves. The constructor builds everything and sets the halves side by
 * side. HandTo then gives the pointers to the layout engine's control set, which places the
 * controls and writes their texts; until it runs, the engine cannot reach them.
 */
#include "app/editor/StudySlide.h"

#include "app/layout/Upaint.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// A heading is set bold and one point larger than the label's own font. Every label starts hidden.
QLabel* Label(QWidget* form, const char* name, bool heading)
{
    auto* label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    if (heading) {
        QFont font = label->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 1);
        label->setFont(font);
    }
    label->hide();
    return label;
}

// The panel is left visible here; the study panel's two halves show only when their parent does.
QWidget* Panel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

} // namespace

// pickPanel_ and typesPanel_ are made inside studyPanel_, so studyPanel_ must already exist; the
// header declares it before them.
TStudySlide::TStudySlide(QWidget* form)
    : QObject(form), dailyCaption_(Label(form, "LZ_DenniProcviceni", true)),
      studyCaption_(Label(form, "LZ_Uceni", true)), manageCaption_(Label(form, "LZ_SpravaDatabaze", true)),
      selectedCaption_(Label(form, "LabelVybranychSlovicek", false)), remaining_(Label(form, "ZbyvaSlovicek", false)),
      dueCount_(Label(form, "DueCountLabel", false)), studyPanel_(Panel(form, "ZalozkaUceni_hlavniKomponenty")),
      pickPanel_(Panel(studyPanel_, "Panel1")), typesPanel_(Panel(studyPanel_, "Panel2"))
{
    // The layout engine docks the pick tree and the test types into the two
    // halves when it opens the study slide.
    auto* row = new QHBoxLayout(studyPanel_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    pickPanel_->setMinimumWidth(120);
    // The halves share the width 2:3. A 510-pixel panel leaves 500 after the 10-pixel spacing,
    // giving 200 to the pick half and 300 to the types half, with the pick half never below 120.
    row->addWidget(pickPanel_, 2);
    row->addWidget(typesPanel_, 3);
    studyPanel_->hide();
}

// Only pointers are copied; the controls stay children of the form.
void TStudySlide::HandTo(TPaintControls& parts) const
{
    parts.LZ_DenniProcviceni = dailyCaption_;
    parts.LZ_Uceni = studyCaption_;
    parts.LZ_SpravaDatabaze = manageCaption_;
    parts.LabelVybranychSlovicek = selectedCaption_;
    parts.StudyPanel = studyPanel_;
    parts.StudyPanel1 = pickPanel_;
    parts.StudyPanel2 = typesPanel_;
    parts.ZbyvaSlovicek = remaining_;
    parts.DueCountLabel = dueCount_;
}
