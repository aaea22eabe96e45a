#pragma once

// The card list of the work form: a table model over the open database's card
// table that holds nothing but the card indices of the listed folder; every text
// and icon is made when a row is painted, so a folder of any size costs one
// integer a row.

#include "store/UDman.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace CardList {

enum Column { ColIndex = 0, ColState, ColQuestion, ColAnswer, ColDue, ColKnowledge, ColStudied, ColumnCount };

// The text of the daily-training column for a card due on `dueDay` in learning
// state `state`, seen on day `today`.
QString DueText(std::int32_t dueDay, std::uint8_t state, std::int32_t today);
// The card-state icon (0..7) from the learning state and knowledge; -1 for a
// state no card should have.
int StateIcon(std::uint8_t state, std::int32_t knowledge);
// The eight card-state icons.
const QIcon& StateIconImage(int icon);
// A stored text as a list cell: the stored line breaks read " | ".
QString CellText(const QString& stored);

// The figures of a folder that the status bar shows.
struct TBranchStatistics {
    int BelowLimit = 0;
    int NewCards = 0;
    int InDailyPractice = 0;
    int AverageKnowledge = 0;
    int Count = 0;
};
TBranchStatistics Evaluate(const TDMan& store, const TBranchPath& path, std::int32_t knowledgeLimit);

} // namespace CardList

class TCardListModel : public QAbstractTableModel {
public:
    explicit TCardListModel(QObject* parent = nullptr);

    // The store the rows refer to; may change between fills (a database opens).
    void SetStore(std::function<const TDMan*()> store) { store_ = std::move(store); }
    // Lists every card of `path` in table order; returns the number of rows.
    int Fill(const TBranchPath& path);
    void Clear();

    int CardIndex(int row) const;
    int RowOfCard(int cardIndex) const;
    const std::vector<int>& Rows() const { return rows_; }

    // Data marks of the marking routines (mark 10 draws the row red).
    void SetMark(int row, std::uint8_t mark);
    std::uint8_t Mark(int row) const;
    void ClearMarks();
    // The colour of unmarked rows (the list font's).
    void SetTextColour(const QColor& colour) { textColour_ = colour; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    void SetHeaders(const QStringList& headers) { headers_ = headers; }

    // The text of a cell and the colour of a row's texts (`plain` unless marked
    // or given one), as data() gives them, for the painter.
    QString Text(int row, int column) const;
    QColor Foreground(int row, const QColor& plain) const;
    // While a paint is under way the day is read once, not once a row:
    // reading it means reading the local time zone.
    void SetPainting(bool painting)
    {
        painting_ = painting;
        paintDay_.reset();
    }

private:
    const TVocabulary* Card(int row) const;
    std::int32_t Today() const;

    std::function<const TDMan*()> store_;
    std::vector<int> rows_;
    std::vector<std::uint8_t> marks_; // empty while no row is marked
    QStringList headers_;
    QColor textColour_;
    bool painting_ = false;
    mutable std::optional<std::int32_t> paintDay_;
};

// The list view of the cards. It tells the work form of a left button press and
// of the end of a drag: the folder tree takes dropped rows.
class TCardListView : public QTableView {
public:
    explicit TCardListView(QWidget* parent = nullptr);
    TCardListModel* Model() const { return model_; }

    // Selection by rows.
    std::vector<int> SelectedRows() const;
    bool RowSelected(int row) const;
    void SelectRow(int row, bool select = true);
    void SelectOnly(const std::vector<int>& rows);
    int TopRow() const;
    void ScrollToTopRow(int row);
    // Scrolls a row into sight at once, even right after a refill.
    void ShowRow(int row);

    std::function<void(int row)> OnSelect;
    std::function<void()> OnActivate; // double click, Enter
    std::function<void()> OnDeleteKey;
    std::function<void()> OnLeftDown;
    std::function<void()> OnDragEnd;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions actions) override;

private:
    TCardListModel* model_;
};
