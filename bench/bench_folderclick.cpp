// A click on another folder in the open 100,000-card database (2,000 folders),
// as the user makes it: the press and release on its row in the folder tree,
// the work form's refill of the card list (its look-up, statistics and
// captions) and the repaint of the window. Aim: under a display frame, 16 ms.
// The floor: the look-up of the folder's cards in the table, and a paint of a
// screenful of their rows' texts.
#include "BenchData.h"
#include "BenchProgram.h"
#include "app/editor/CardListModel.h"
#include "app/editor/UEditor.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/UDman.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Two top-level folders' rows: the tree opens with them in sight.
struct Rows {
    QPoint at[2];
};

Rows FolderRows()
{
    const QAbstractItemModel* m = Fstrom->Tree_View1->model();
    return Rows{{Fstrom->Tree_View1->visualRect(m->index(0, 0)).center(),
                 Fstrom->Tree_View1->visualRect(m->index(1, 0)).center()}};
}

void Click(QWidget* viewport, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

void BM_FolderClickWithRefillAndPaint(benchmark::State& state)
{
    QWidget* viewport = Fstrom->Tree_View1->viewport();
    const Rows rows = FolderRows();
    const TCardListModel* list = FEditor->CardList.ListView1->Model();
    int k = 0;
    int listed = 0;
    QApplication::processEvents();
    for (auto _ : state) {
        Click(viewport, rows.at[k++ % 2]);
        // The window repainted.
        QApplication::processEvents();
        listed = list->rowCount();
    }
    if (listed == 0)
        state.SkipWithError("the click listed no cards");
    state.counters["cards listed"] = listed;
}
BENCHMARK(BM_FolderClickWithRefillAndPaint)->Unit(benchmark::kMillisecond);

// The floor: the folder's cards found in the table, and the texts of a
// screenful of their rows drawn plainly.
void BM_FloorLookUpAndPaintRows(benchmark::State& state)
{
    const std::vector<TBranchPath> paths = Fstrom->Tree.AllPaths();
    const TCardListView* view = FEditor->CardList.ListView1;
    const int visible = view->viewport()->height() / std::max(1, view->rowHeight(0)) + 1;
    QImage canvas(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int lineHeight = view->rowHeight(0);
    const int today = mq::Today();
    int k = 0;
    std::vector<int> rows;
    for (auto _ : state) {
        const TBranchPath& path = paths[std::size_t(k++ % 2)];
        rows.clear();
        for (std::size_t i = 0; i < DMan->CardTable.size(); ++i)
            if (TDMan::SamePath(DMan->CardTable[i].BranchPath, path))
                rows.push_back(int(i));
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        p.setFont(view->font());
        for (int r = 0; r < std::min<int>(visible, int(rows.size())); ++r) {
            const TVocabulary& c = DMan->CardTable[std::size_t(rows[std::size_t(r)])];
            const int y = r * lineHeight + lineHeight - 4;
            p.drawText(QPoint(20, y), CardList::CellText(c.Question));
            p.drawText(QPoint(320, y), CardList::CellText(c.Answer));
            p.drawText(QPoint(620, y), CardList::DueText(c.DueDay, c.LearningState, today));
            p.drawText(QPoint(690, y), QString::number(c.KnowledgeLevel / 300) + QLatin1Char('%'));
            p.drawText(QPoint(725, y), QString::number(c.TimesTested) + QLatin1Char('x'));
        }
    }
    state.counters["cards listed"] = double(rows.size());
}
BENCHMARK(BM_FloorLookUpAndPaintRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    bench::WriteLargeDatabase(work.path(), 0, 2);
    mq::SetWorkDir(work.path());
    mq::PreparedAnswers answers;
    CreateProgramObjects();
    CreateProgramForms();
    FMain->resize(1024, 768);
    FMain->show();
    CloseWelcomeBoard();
    FEditor->prohledaniDatabazi(TFEditor::DatabaseFolder());
    if (!FEditor->OtevriDatabazi(QStringLiteral("V001"), QStringLiteral("Large")))
        return 1;
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeProgramForms();
    FreeProgramObjects();
    return 0;
}
