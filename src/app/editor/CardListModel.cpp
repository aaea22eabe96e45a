/*
 * Turns the cards of one folder into a table: free functions format a card's due day, state icon
 * and cell text and sum up a folder's statistics. The model keeps only the table indices of the
 * folder's cards, taken from the store at each fill, and reads each card from the store when a
 * cell is asked for, together with optional per-row marks that colour a row. The view shows the
 * model, keeps whole rows selected and passes selection, activation, the Delete key, left presses
 * and the end of a drag to callback members set by the work form. A delegate paints the cells
 * whose text fits on one line without going through the style. The view marks each paint on the
 * model, so every due day in one paint is reckoned from the same day.
 */
#include "app/editor/CardListModel.h"

#include "common/Days.h"
#include "store/uloc.h"

#include <QDrag>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace CardList {

namespace {

// Stored card texts mark their line breaks with the pilcrow sign, which a cell shows as " | ".
constexpr QChar kStoredLineBreak(0x00B6);
// The type of dragged cards: their table indices as Latin-1 text separated by spaces.
const QString kCardsMime = QStringLiteral("application/x-memoquill-cards");

} // namespace

// Worked examples with today 100: due 100 gives today, 101 tomorrow, and 103 (d=3) the third
// entry, DueIn3Days. Differences of 2 to 5 days are named whatever the state. Past that, due day 0
// or any state but 2 reads as never. d=-1 and -2 to -4 take their own endings, so -3 gives prefix,
// "-3", DueDays3. Smaller differences take the days suffix, so 8 gives DueInPrefix "8" suffix. The
// number keeps its minus sign.
QString DueText(std::int32_t dueDay, std::uint8_t state, std::int32_t today)
{
    // A file may carry any due day: the difference is taken wide.
    const std::int64_t d = std::int64_t(dueDay) - today;
    const QString n = QString::number(d);
    if (d == 0)
        return UiTexts::DueToday;
    if (d == 1)
        return UiTexts::DueTomorrow;
    if (d >= 2 && d <= 5) {
        const QString* soon[] = {&UiTexts::DueIn2Days, &UiTexts::DueIn3Days, &UiTexts::DueIn4Days,
                                 &UiTexts::DueIn5Days};
        return *soon[d - 2];
    }
    if (dueDay == 0 || state != 2)
        return UiTexts::DueNever;
    if (d == -1)
        return UiTexts::DueOverduePrefix + n + UiTexts::DueOneDay;
    if (d >= -4 && d <= -2) {
        const QString* few[] = {&UiTexts::DueDays2, &UiTexts::DueDays3, &UiTexts::DueDays4};
        return UiTexts::DueOverduePrefix + n + *few[-d - 2];
    }
    if (d < 0)
        return UiTexts::DueOverduePrefix + n + UiTexts::DueInDaysSuffix;
    return UiTexts::DueInPrefix + n + UiTexts::DueInDaysSuffix;
}

// States 0 and 1 map to icons 0 and 1. States 2 and 3 move up by two per knowledge band: up to
// 10000, up to 20000, then above. For example, state 3 with knowledge 15000 gives icon 5, and
// state 2 with 25000 gives 6. A state above 3 gives -1 and no icon; every other result lies in
// 0..7.
int StateIcon(std::uint8_t state, std::int32_t knowledge)
{
    if (state > 3)
        return -1;
    if (state < 2)
        return state;
    const int band = knowledge <= 10000 ? 0 : knowledge <= 20000 ? 1 : 2;
    return state + 2 * band;
}

// The icons are drawn once, on the first call, as a function-local static; -1 or any other value
// outside 0..7 returns the null icon.
const QIcon& StateIconImage(int icon)
{
    // Even icons take part in the daily practice (a filled disc), odd ones do not
    // (a ring); new cards are grey, learnt ones go from orange to green.
    static const std::array<QIcon, 8> icons = [] {
        // The colours come in pairs, one for each icon parity, by state and knowledge band.
        const QColor fills[] = {QColor(150, 150, 150), QColor(150, 150, 150), QColor(230, 140, 30),
                                QColor(230, 140, 30),  QColor(200, 200, 40),  QColor(200, 200, 40),
                                QColor(40, 170, 60),   QColor(40, 170, 60)};
        std::array<QIcon, 8> made;
        for (int i = 0; i < 8; ++i) {
            QPixmap picture(16, 16);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            if (i % 2 == 0) {
                p.setPen(fills[i].darker(140));
                p.setBrush(fills[i]);
            } else {
                p.setPen(QPen(fills[i], 2));
                p.setBrush(Qt::NoBrush);
            }
            p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
            p.end();
            made[static_cast<std::size_t>(i)] = QIcon(picture);
        }
        return made;
    }();
    static const QIcon none;
    return icon >= 0 && icon < 8 ? icons[static_cast<std::size_t>(icon)] : none;
}

// Text without the break sign is returned as it is, with no copy made.
QString CellText(const QString& stored)
{
    if (!stored.contains(kStoredLineBreak))
        return stored;
    QString text = stored;
    return text.replace(kStoredLineBreak, QStringLiteral(" | "));
}

// Counts the folder's cards: new means state 0 or 1, daily practice means state 2, and below limit
// means strictly under knowledgeLimit. The sum is taken in 64 bits; the average is truncated, for
// example levels 100, 200 and 301 give 601/3 = 200. An empty folder gives all zeros.
TBranchStatistics Evaluate(const TDMan& store, const TBranchPath& path, std::int32_t knowledgeLimit)
{
    TBranchStatistics s;
    std::int64_t sum = 0;
    for (const int i : store.FolderCards(path)) {
        const TVocabulary& c = store.CardTable[static_cast<std::size_t>(i)];
        ++s.Count;
        if (c.LearningState == 0 || c.LearningState == 1)
            ++s.NewCards;
        if (c.LearningState == 2)
            ++s.InDailyPractice;
        if (c.KnowledgeLevel < knowledgeLimit)
            ++s.BelowLimit;
        sum += c.KnowledgeLevel;
    }
    s.AverageKnowledge = s.Count == 0 ? 0 : static_cast<int>(sum / s.Count);
    return s;
}

} // namespace CardList

using namespace CardList;

// --- the model ----------------------------------------------------------------

TCardListModel::TCardListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Marks belong to rows and are dropped with them. An unset store callback, or one returning null,
// leaves the list empty. Returns the number of rows.
int TCardListModel::Fill(const TBranchPath& path)
{
    beginResetModel();
    rows_.clear();
    marks_.clear();
    if (const TDMan* store = store_ ? store_() : nullptr)
        rows_ = store->FolderCards(path);
    endResetModel();
    return static_cast<int>(rows_.size());
}

void TCardListModel::Clear()
{
    beginResetModel();
    rows_.clear();
    marks_.clear();
    endResetModel();
}

// Gives -1 for any row outside the list, which callers use to mean no card.
int TCardListModel::CardIndex(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)] : -1;
}

// The binary search needs rows_ in ascending table order; a card that is not listed gives -1.
int TCardListModel::RowOfCard(int cardIndex) const
{
    // Rows are in table order: a binary search finds the card.
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), cardIndex);
    return at != rows_.end() && *at == cardIndex ? static_cast<int>(at - rows_.begin()) : -1;
}

// The mark array is made only on the first mark, all zeros the size of the list. Only the
// foreground role is reported changed, so the row is repainted in its new colour. Mark 10 paints
// the row red.
void TCardListModel::SetMark(int row, std::uint8_t mark)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return;
    if (marks_.empty())
        marks_.assign(rows_.size(), 0);
    marks_[static_cast<std::size_t>(row)] = mark;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::ForegroundRole});
}

// With no marks made, every row reads 0.
std::uint8_t TCardListModel::Mark(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < marks_.size() ? marks_[static_cast<std::size_t>(row)] : 0;
}

// With no marks there is nothing to repaint.
void TCardListModel::ClearMarks()
{
    if (marks_.empty())
        return;
    marks_.clear();
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
}

const TVocabulary* TCardListModel::Card(int row) const
{
    const int i = CardIndex(row);
    const TDMan* store = store_ ? store_() : nullptr;
    // The table may have lost cards since the fill; such a row shows nothing
    // until the next fill.
    if (i < 0 || !store || static_cast<std::size_t>(i) >= store->CardTable.size())
        return nullptr;
    return &store->CardTable[static_cast<std::size_t>(i)];
}

int TCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TCardListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Shared by data() and the delegate's fast path. A row whose card is gone gives a null string.
// Knowledge is shown divided by 300, so 15000 reads "50%".
QString TCardListModel::Text(int row, int column) const
{
    const TVocabulary* c = Card(row);
    if (!c)
        return {};
    switch (column) {
    case ColIndex:
        return QString::number(CardIndex(row));
    case ColQuestion:
        return CellText(c->Question);
    case ColAnswer:
        return CellText(c->Answer);
    case ColDue:
        return DueText(c->DueDay, c->LearningState, Today());
    case ColKnowledge:
        return QString::number(c->KnowledgeLevel / 300) + QLatin1Char('%');
    case ColStudied:
        return QString::number(c->TimesTested) + QLatin1Char('x');
    default:
        return {};
    }
}

// During a paint, the first call stores the day in paintDay_, and later calls while painting_ is
// set return it. This spares a clock read per row and keeps every row in one paint on the same
// day.
std::int32_t TCardListModel::Today() const
{
    if (!painting_)
        return mq::Today();
    if (!paintDay_)
        paintDay_ = mq::Today();
    return *paintDay_;
}

// Gives the same colour as data() for the foreground role, falling back to the palette colour the
// delegate passes in.
QColor TCardListModel::Foreground(int row, const QColor& plain) const
{
    if (Mark(row) == 10)
        return Qt::red;
    return textColour_.isValid() ? textColour_ : plain;
}

// The foreground role is answered before the card lookup, so a marked row keeps its colour even
// when its card is gone. The display and tooltip roles share the text; a null text gives an
// invalid value, so that no tooltip shows.
QVariant TCardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (role == Qt::ForegroundRole) {
        if (Mark(row) == 10)
            return QColor(Qt::red);
        return textColour_.isValid() ? QVariant(textColour_) : QVariant();
    }
    const TVocabulary* c = Card(row);
    if (!c)
        return {};
    if (role == Qt::DecorationRole && index.column() == ColState)
        return StateIconImage(StateIcon(c->LearningState, c->KnowledgeLevel));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QString text = Text(row, index.column());
    return text.isNull() ? QVariant() : QVariant(text);
}

// Only the horizontal headers have text; any other section, orientation or role gets nothing.
QVariant TCardListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size())
        return {};
    return headers_[section];
}

// Cells can be selected and dragged but never edited.
Qt::ItemFlags TCardListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TCardListModel::mimeTypes() const { return {kCardsMime}; }

// The indexes cover every column of each selected row; taking only the index column lists each
// card once, for example "4 17" for cards 4 and 17.
QMimeData* TCardListModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList cards;
    for (const QModelIndex& i : indexes)
        if (i.column() == ColIndex)
            cards << QString::number(CardIndex(i.row()));
    auto* data = new QMimeData;
    data->setData(kCardsMime, cards.join(QLatin1Char(' ')).toLatin1());
    return data;
}

// --- the view -----------------------------------------------------------------

namespace {

// Paints a cell as the style paints an item of a view, the same places and
// colours, with less work: the style lays out every cell's text twice over and
// asks the model for a dozen roles; here a cell whose text fits its column on
// one line is laid out once and asks for its text, its colour and, in the
// state column, its icon. Only the rest goes the style's way.
class TCardListDelegate : public QStyledItemDelegate {
public:
    // The model pointer is not owned; the view is the delegate's parent.
    TCardListDelegate(QAbstractItemView* view, const TCardListModel* model)
        : QStyledItemDelegate(view), view_(view), model_(model)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStyle* style = view_->style();
        // The text margin is the style's focus-frame margin plus one, as the style leaves it.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
        QRect rect = option.rect;
        QIcon icon;
        // Only the state column has an icon, and its text area starts after the icon's width and
        // two margins.
        if (index.column() == ColState) {
            const QVariant decoration = index.data(Qt::DecorationRole);
            if (decoration.isValid()) {
                icon = qvariant_cast<QIcon>(decoration);
                rect.setLeft(rect.x() + option.decorationSize.width() + 2 * margin);
            }
        }
        const QRect textRect = rect.adjusted(margin, 0, -margin, 0);
        // The text is taken straight from the model, not through data(), so no variant is built
        // per cell.
        const QString text = model_->Text(index.row(), index.column());
        // The text's one line, laid out once, measured and drawn from the
        // same layout. A text that does not fit, or that holds a line break
        // of its own, is the style's to cut and place.
        QTextLayout layout(text, option.font, painter->device());
        QTextLine line;
        if (!text.isEmpty()) {
            QTextOption oneLine;
            oneLine.setWrapMode(QTextOption::ManualWrap);
            oneLine.setTextDirection(option.direction);
            layout.setTextOption(oneLine);
            layout.beginLayout();
            line = layout.createLine();
            line.setLineWidth(textRect.width());
            layout.endLayout();
            if (line.naturalTextWidth() > textRect.width() || line.textLength() != text.size()) {
                QStyledItemDelegate::paint(painter, option, index);
                return;
            }
        }
        // A selected cell gets the style's item panel with no features, so only its background is
        // drawn.
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            QStyleOptionViewItem panel = option;
            panel.features = QStyleOptionViewItem::None;
            panel.widget = view_;
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, view_);
        }
        if (!icon.isNull()) {
            // Centred in its own width and margins, as the style places it.
            const QSize size = option.decorationSize;
            // The icon's room is its own width and margins at the left of the cell, spanning the
            // whole row height.
            const QRect room(option.rect.x(), option.rect.y(), size.width() + 2 * margin, option.rect.height());
            icon.paint(painter, QStyle::alignedRect(option.direction, Qt::AlignCenter, size, room), Qt::AlignCenter,
                       selected ? QIcon::Selected : QIcon::Normal);
        }
        if (text.isEmpty())
            return;
        const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        // Selected text uses the highlighted-text colour, which the view sets to red.
        const QColor colour = selected ? option.palette.color(group, QPalette::HighlightedText)
                                       : model_->Foreground(index.row(), option.palette.color(group, QPalette::Text));
        const QFontMetrics& metrics = option.fontMetrics;
        // Centres the font's line in the cell: a height of 20 and a font height of 15 give a top
        // offset of (20-15+1)/2 = 3. The line's own ascent is taken off because the layout draws
        // from the line's top, not its baseline.
        const int top = textRect.y() + (textRect.height() - metrics.height() + 1) / 2;
        painter->setPen(colour);
        layout.draw(painter, QPointF(textRect.x(), top + metrics.ascent() - line.ascent()));
    }

private:
    QAbstractItemView* view_;
    const TCardListModel* model_;
};

} // namespace

// The model is a child of the view and is owned by it.
TCardListView::TCardListView(QWidget* parent) : QTableView(parent), model_(new TCardListModel(this))
{
    setModel(model_);
    setItemDelegate(new TCardListDelegate(this, model_));
    // The list paints its own background (its frame covers it all), so that
    // a repaint of its scroll bar, whose range changes with each folder, does
    // not repaint the pictures behind the list.
    setAutoFillBackground(true);
    // A table keeps nothing per row: every row has the one height of the font,
    // and only the rows on screen are ever measured or painted.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the fixed height of the font plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Selected rows read red on the list's own background.
    QPalette p = palette();
    p.setColor(QPalette::HighlightedText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(0xE8, 0xE8, 0xF4));
    setPalette(p);
    // Fires only when rows are added to the selection, never on pure deselection. It prefers the
    // current row when that row is selected, otherwise the first of the newly selected indexes.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                if (!OnSelect || selected.isEmpty())
                    return;
                const QModelIndex current = currentIndex();
                const int row =
                    current.isValid() && RowSelected(current.row()) ? current.row() : selected.indexes().first().row();
                OnSelect(row);
            });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (OnActivate)
            OnActivate();
    });
}

// Selection ranges may overlap or come in any order; sorting and removing duplicates gives
// ascending distinct rows.
std::vector<int> TCardListView::SelectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool TCardListView::RowSelected(int row) const { return selectionModel()->isRowSelected(row, QModelIndex()); }

// A row outside the list is ignored; the Rows flag selects or clears the whole row.
void TCardListView::SelectRow(int row, bool select)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    selectionModel()->select(model_->index(row, 0),
                             (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                 | QItemSelectionModel::Rows);
}

// The rows must be ascending to form ranges: {1,2,3,7} becomes the ranges 1 to 3 and 7 to 7. A
// range reaching outside the list is skipped whole. The new selection replaces the old one, and an
// empty vector clears it.
void TCardListView::SelectOnly(const std::vector<int>& rows)
{
    // Neighbouring rows go in as one range: selecting many rows stays cheap.
    QItemSelection selection;
    const int count = model_->rowCount();
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        if (rows[i] >= 0 && rows[j] < count)
            selection.select(model_->index(rows[i], 0), model_->index(rows[j], ColumnCount - 1));
        i = j + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// rowAt gives -1 for an empty list, which is read as row 0.
int TCardListView::TopRow() const { return std::max(rowAt(0), 0); }

void TCardListView::ScrollToTopRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    // A refill updates the scroll range only later; scrolling now needs it now.
    updateGeometries();
    // The row is scrolled to the top of the view, not merely into view.
    scrollTo(model_->index(row, ColQuestion), QAbstractItemView::PositionAtTop); // column 0 is hidden
}

void TCardListView::ShowRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    updateGeometries();
    scrollTo(model_->index(row, ColQuestion));
}

// The flag brackets the base paint, so that Today() reads the day only once per paint.
void TCardListView::paintEvent(QPaintEvent* event)
{
    model_->SetPainting(true);
    QTableView::paintEvent(event);
    model_->SetPainting(false);
}

// The hook runs before the base handler changes the selection for this press.
void TCardListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnLeftDown)
        OnLeftDown();
    QTableView::mousePressEvent(event);
}

// Delete, Return and Enter are taken only when their hook is set; Ctrl+A selects all only with
// Control alone held.
void TCardListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && OnDeleteKey) {
        OnDeleteKey();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnActivate) {
        OnActivate();
        return;
    }
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        selectAll();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The base drag runs until the drop or cancel, so OnDragEnd fires once the drag is over.
void TCardListView::startDrag(Qt::DropActions actions)
{
    QTableView::startDrag(actions);
    if (OnDragEnd)
        OnDragEnd();
}
