#pragma once

#include <QRectF>
#include <vector>

// Where every card of a masonry grid goes: equal columns, each card below the column that is
// shortest so far, every card as tall as its picture (by its aspect ratio) plus its caption.
// Placing is linear in the number of cards; finding the cards in a band of the grid is
// logarithmic per column, so a grid of many thousands of cards scrolls without walking them all.
class MasonryLayout
{
public:
    // The number of columns for an available width: 2 below 560, otherwise how many times 230
    // fits, from 3 to 8.
    [[nodiscard]] static int columnsFor(double width);

    void place(const std::vector<double> &aspects, double width, double spacing, double captionHeight);
    // Places again only the cards from `from` on, when the cards before it and the grid's width,
    // spacing and caption are as they were placed last: an inserted, removed or reshaped card moves
    // the cards after it and none before.
    void placeFrom(const std::vector<double> &aspects, size_t from, double width, double spacing, double captionHeight);

    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] double cellWidth() const { return m_cellWidth; }
    [[nodiscard]] double contentHeight() const { return m_contentHeight; }
    [[nodiscard]] int count() const { return int(m_rects.size()); }
    [[nodiscard]] const QRectF &rect(int index) const { return m_rects[size_t(index)]; }
    [[nodiscard]] int column(int index) const { return m_columnOf[size_t(index)]; }

    // The cards that reach into the band from top to bottom, in index order.
    [[nodiscard]] std::vector<int> visible(double top, double bottom) const;

private:
    void placeRange(const std::vector<double> &aspects, size_t from, std::vector<double> heights);

    double m_width = -1;
    double m_spacing = 0;
    double m_captionHeight = 0;
    int m_columns = 0;
    double m_cellWidth = 0;
    double m_contentHeight = 0;
    std::vector<QRectF> m_rects;
    std::vector<int> m_columnOf;
    // Per column, its cards from top to bottom.
    std::vector<std::vector<int>> m_byColumn;
};
