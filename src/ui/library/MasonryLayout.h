#pragma once

#include <QRectF>
#include <vector>

// Where every card of a masonry grid goes: equal columns, each card below the column that is
// shortest so far, every card as tall as its picture (by its aspect ratio) plus its caption. A
// caption holds a title of one line or, when the title is wider than the card, two (the title is
// cut after the second); each card's title width is given with its aspect.
// Placing is linear in the number of cards; finding the cards in a band of the grid is
// logarithmic per column, so a grid of many thousands of cards scrolls without walking them all.
// The cards may be placed a stretch at a time (the first ones, then more): until the last is
// placed, the grid's height is estimated from the cards placed so far.
class MasonryLayout
{
public:
    // The number of columns for an available width: 2 below 560, otherwise how many times 230
    // fits, from 3 to 8.
    [[nodiscard]] static int columnsFor(double width);

    // How a card's caption grows with its title: `height` with a title of one line, `line` more
    // with two. `titleWidths` holds each card's title width on one line (none: one line each).
    struct Caption
    {
        double height = 0;
        double line = 0;
        std::vector<double> titleWidths{};
    };

    // Places the cards before `to` (every card by default); those after wait for placeFrom.
    void place(const std::vector<double> &aspects, double width, double spacing, double captionHeight);
    void place(const std::vector<double> &aspects, double width, double spacing, const Caption &caption,
               size_t to = size_t(-1));
    // Places again only the cards from `from` up to `to`, when the cards before it and the grid's
    // width, spacing and caption are as they were placed last: an inserted, removed or reshaped
    // card moves the cards after it and none before. From the end of what is placed, it places
    // more.
    void placeFrom(const std::vector<double> &aspects, size_t from, double width, double spacing, double captionHeight);
    void placeFrom(const std::vector<double> &aspects, size_t from, double width, double spacing,
                   const Caption &caption, size_t to = size_t(-1));

    // The lines a title of this width takes in a card of this width.
    [[nodiscard]] static int titleLines(double titleWidth, double cellWidth) { return titleWidth > cellWidth ? 2 : 1; }

    [[nodiscard]] int columns() const { return m_columns; }
    [[nodiscard]] double cellWidth() const { return m_cellWidth; }
    // Exact once every card is placed; until then an estimate.
    [[nodiscard]] double contentHeight() const { return m_contentHeight; }
    // The cards placed.
    [[nodiscard]] int count() const { return int(m_rects.size()); }
    // Whether every card of the last aspects given is placed.
    [[nodiscard]] bool complete() const { return m_rects.size() >= m_total; }
    // How far down every column reaches: no card still to place starts above it.
    [[nodiscard]] double reach() const;
    [[nodiscard]] const QRectF &rect(int index) const { return m_rects[size_t(index)]; }
    [[nodiscard]] int column(int index) const { return m_columnOf[size_t(index)]; }
    // The lines of the card's title.
    [[nodiscard]] int lines(int index) const { return m_lines[size_t(index)]; }
    // The card beside this one in the next column to the left (`step` -1) or right (+1): the one
    // level with its middle, else the nearest above or below it; -1 when there is no such column
    // or it is empty.
    [[nodiscard]] int beside(int index, int step) const;

    // The cards that reach into the band from top to bottom, in index order.
    [[nodiscard]] std::vector<int> visible(double top, double bottom) const;

private:
    void placeRange(const std::vector<double> &aspects, size_t from, size_t to, std::vector<double> heights);

    double m_width = -1;
    double m_spacing = 0;
    Caption m_caption;
    int m_columns = 0;
    double m_cellWidth = 0;
    double m_contentHeight = 0;
    // The number of cards the grid holds, placed or not.
    size_t m_total = 0;
    // Where each column's next card would go.
    std::vector<double> m_heights;
    std::vector<QRectF> m_rects;
    std::vector<int> m_columnOf;
    std::vector<int> m_lines;
    // Per column, its cards from top to bottom.
    std::vector<std::vector<int>> m_byColumn;
};
