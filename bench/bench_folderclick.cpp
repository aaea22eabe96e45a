// A click on another folder in the open 100,000-card database (2,000 folders),
// as the user makes it on the card-list screen: the press and release on its
// row in the folder tree, the work form's refill of the card list (its look-up,
// statistics and captions), up to the list painted with the folder's cards.
// Aim: below 10.8 ms, and no paint of what the click did not change. The
// counters: the list's paints a click (1), the paints of all widgets a click
// and the number of widgets painted.
// The floor: the folder's cards found in a table of folders made beforehand,
// and a screenful of their rows' texts drawn plainly.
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

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Counts the paints of every widget: the list's viewport must be painted for
// each click, and nothing that the click left as it was.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted[watched];
        return false;
    }
    std::map<QObject*, int> painted;
};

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

void BM_FolderClickToPaintedList(benchmark::State& state)
{
    QWidget* tree = Fstrom->Tree_View1->viewport();
    const TCardListView* view = FEditor->CardList.ListView1();
    QObject* list = view->viewport();
    const Rows rows = FolderRows();
    PaintCounter counter;
    QApplication::processEvents();
    qApp->installEventFilter(&counter);
    int k = 0;
    int listed = 0;
    bool unpainted = false;
    for (auto _ : state) {
        const int before = counter.painted[list];
        Click(tree, rows.at[k++ % 2]);
        // The window's paints run as the event loop turns after the click.
        QApplication::processEvents();
        unpainted = unpainted || counter.painted[list] == before;
        listed = view->Model()->rowCount();
    }
    qApp->removeEventFilter(&counter);
    if (unpainted)
        state.SkipWithError("a click left the list unpainted");
    if (listed == 0)
        state.SkipWithError("the click listed no cards");
    int paints = 0;
    for (const auto& [widget, n] : counter.painted)
        paints += n;
    const double clicks = double(state.iterations());
    state.counters["cards_listed"] = listed;
    state.counters["list_paints"] = counter.painted[list] / clicks;
    state.counters["widgets_painted"] = double(counter.painted.size());
    state.counters["paints"] = paints / clicks;
}
BENCHMARK(BM_FolderClickToPaintedList)->Unit(benchmark::kMillisecond);

// The floor: the folder's cards found in a table of the folders' cards made
// beforehand, and the texts of a screenful of their rows drawn plainly.
void BM_FloorLookUpAndPaintRows(benchmark::State& state)
{
    const std::vector<TBranchPath> paths = Fstrom->Tree.AllPaths();
    std::map<TBranchPath, std::vector<int>> byFolder;
    for (std::size_t i = 0; i < DMan->CardTable.size(); ++i)
        byFolder[DMan->CardTable[i].BranchPath].push_back(int(i));
    const TCardListView* view = FEditor->CardList.ListView1();
    const int visible = view->viewport()->height() / std::max(1, view->rowHeight(0)) + 1;
    QImage canvas(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const int lineHeight = view->rowHeight(0);
    const int today = mq::Today();
    int k = 0;
    std::vector<int> rows;
    for (auto _ : state) {
        rows = byFolder[paths[std::size_t(k++ % 2)]];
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
    state.counters["cards_listed"] = double(rows.size());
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
    FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
    if (!FEditor->OtevriDatabazi(QStringLiteral("V001"), QStringLiteral("Large")))
        return 1;
    // The card-list screen, as its menu item (Ctrl+T) shows it.
    FMain->Zobrazseznamdatabaze1->trigger();
    QApplication::processEvents();
    if (FEditor->Screen != TEditorScreen::CardList || !FEditor->CardList.ListView1()->isVisible())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeProgramForms();
    FreeProgramObjects();
    return 0;
}
