// The card list over a large folder: a fill resets the model and paints the
// first screenful, so its cost must not grow with the texts of rows nobody sees.
// The floors beside it do the work that cannot be left out: the fill's is the
// look-up of the folder's rows (the card store keeps them by folder) and the
// drawing of the rows on screen (their texts formatted and drawn plainly, one
// line each); the paint's is that drawing alone.
#include "app/editor/CardListModel.h"
#include "common/Days.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <map>

namespace {

TDMan& Store()
{
    // 100,000 cards in folder 1, then 50,000 each in folders 2 and 3.
    static TDMan store = [] {
        TDMan s;
        s.CardTable.reserve(200000);
        for (int i = 0; i < 200000; ++i) {
            TVocabulary c;
            c.BranchPath = {std::uint8_t(i < 100000 ? 1 : 2 + (i & 1))};
            c.Index = i;
            c.Question = QStringLiteral("question %1\u00B6second line").arg(i);
            c.Answer = QStringLiteral("answer %1").arg(i);
            c.LearningState = std::uint8_t(i % 4);
            c.KnowledgeLevel = (i * 37) % 30001;
            c.TimesTested = i % 50;
            c.DueDay = mq::Today() + (i % 20) - 10;
            s.CardTable.push_back(std::move(c));
        }
        return s;
    }();
    return store;
}

struct View {
    TCardListView view;
    QImage canvas{800, 600, QImage::Format_ARGB32_Premultiplied};
    View()
    {
        Store(); // made once, outside every measurement
        view.Model()->SetStore([] { return static_cast<const TDMan*>(&Store()); });
        view.resize(800, 600);
        view.setColumnHidden(0, true);
        const int widths[] = {0, 18, 300, 300, 70, 35, 45};
        for (int c = 0; c < 7; ++c)
            view.setColumnWidth(c, widths[c]);
    }
    void Paint()
    {
        // The first paint loads fonts and styles once per program: not measured.
        QPainter p(&canvas);
        view.render(&p);
    }
};

void BM_FillAndFirstScreenful(benchmark::State& state)
{
    View v;
    v.Paint();
    for (auto _ : state) {
        v.view.Model()->Fill({1});
        v.Paint();
    }
    state.counters["rows"] = v.view.Model()->rowCount();
    state.counters["list_bytes_per_row"] =
        double(v.view.Model()->Rows().capacity() * sizeof(int)) / v.view.Model()->rowCount();
}
BENCHMARK(BM_FillAndFirstScreenful)->Unit(benchmark::kMillisecond);

// The paint of a screenful of rows of the filled 100,000-card folder (aim:
// 2 ms): the list's viewport, without the header and the scroll bar around it.
void BM_PaintScreenful(benchmark::State& state)
{
    View v;
    v.view.Model()->Fill({1});
    v.Paint();
    for (auto _ : state) {
        QPainter p(&v.canvas);
        v.view.viewport()->render(&p);
    }
    state.counters["rows"] = v.view.viewport()->height() / std::max(1, v.view.rowHeight(0)) + 1;
}
BENCHMARK(BM_PaintScreenful)->Unit(benchmark::kMillisecond);

// The texts of the rows on screen formatted and drawn plainly into `canvas`.
void DrawRowsPlainly(QImage& canvas, const TCardListView& view, const std::vector<int>& rows)
{
    const tData& cards = Store().CardTable;
    const int today = mq::Today();
    const int lineHeight = view.rowHeight(0);
    const int visible = std::min<int>(view.viewport()->height() / std::max(1, lineHeight) + 1, int(rows.size()));
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setFont(view.font());
    for (int r = 0; r < visible; ++r) {
        const int i = rows[std::size_t(r)];
        const TVocabulary& c = cards[std::size_t(i)];
        const int y = r * lineHeight + lineHeight - 4;
        p.drawText(QPoint(22, y), CardList::CellText(c.Question));
        p.drawText(QPoint(322, y), CardList::CellText(c.Answer));
        p.drawText(QPoint(622, y), CardList::DueText(c.DueDay, c.LearningState, today));
        p.drawText(QPoint(692, y), QString::number(c.KnowledgeLevel / 300) + QLatin1Char('%'));
        p.drawText(QPoint(727, y), QString::number(c.TimesTested) + QLatin1Char('x'));
    }
}

// Floor of the fill: the folder's rows found in a table of every folder's
// rows made beforehand (the card store keeps one) and copied, and the rows on
// screen drawn plainly.
void BM_FloorLookUpAndDrawScreenful(benchmark::State& state)
{
    View v;
    v.view.Model()->Fill({1});
    std::map<TBranchPath, std::vector<int>> byFolder;
    const tData& cards = Store().CardTable;
    for (std::size_t i = 0; i < cards.size(); ++i)
        byFolder[cards[i].BranchPath].push_back(int(i));
    const TBranchPath folder{1};
    std::vector<int> rows;
    for (auto _ : state) {
        rows = byFolder[folder];
        DrawRowsPlainly(v.canvas, v.view, rows);
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_FloorLookUpAndDrawScreenful)->Unit(benchmark::kMillisecond);

// Floor of the paint: the rows on screen drawn plainly.
void BM_FloorDrawScreenful(benchmark::State& state)
{
    View v;
    v.view.Model()->Fill({1});
    for (auto _ : state)
        DrawRowsPlainly(v.canvas, v.view, v.view.Model()->Rows());
}
BENCHMARK(BM_FloorDrawScreenful)->Unit(benchmark::kMillisecond);

// Switching between two folders of 50,000 cards, each switch painted.
void BM_SwitchFolders(benchmark::State& state)
{
    View v;
    v.Paint();
    std::uint8_t folder = 2;
    for (auto _ : state) {
        v.view.Model()->Fill({folder});
        v.Paint();
        folder = folder == 2 ? 3 : 2;
    }
    state.counters["rows"] = v.view.Model()->rowCount();
}
BENCHMARK(BM_SwitchFolders)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
