#include "library/MasonryLayout.h"

#include <algorithm>
#include <cmath>

int MasonryLayout::columnsFor(double width)
{
    if (width < 560)
        return 2;
    return std::clamp(int(std::floor(width / 230)), 3, 8);
}

void MasonryLayout::place(const std::vector<double> &aspects, double width, double spacing, double captionHeight)
{
    place(aspects, width, spacing, Caption{captionHeight, 0, {}});
}

void MasonryLayout::place(const std::vector<double> &aspects, double width, double spacing, const Caption &caption,
                          size_t to)
{
    m_width = width;
    m_spacing = spacing;
    m_caption = caption;
    m_columns = columnsFor(width);
    m_cellWidth = std::max(0.0, (width - (m_columns - 1) * spacing) / m_columns);
    m_byColumn.assign(size_t(m_columns), {});
    for (auto &list : m_byColumn)
        list.reserve(aspects.size() / size_t(m_columns) + 1);
    m_rects.clear();
    placeRange(aspects, 0, to, std::vector<double>(size_t(m_columns), 0.0));
}

void MasonryLayout::placeFrom(const std::vector<double> &aspects, size_t from, double width, double spacing,
                              double captionHeight)
{
    placeFrom(aspects, from, width, spacing, Caption{captionHeight, 0, {}});
}

void MasonryLayout::placeFrom(const std::vector<double> &aspects, size_t from, double width, double spacing,
                              const Caption &caption, size_t to)
{
    // Cards not placed yet have nothing to place again: placing goes on from the last one placed.
    from = std::min(from, m_rects.size());
    if (from == 0 || width != m_width || spacing != m_spacing || caption.height != m_caption.height
        || caption.line != m_caption.line || from > aspects.size()) {
        place(aspects, width, spacing, caption, to);
        return;
    }
    m_caption.titleWidths = caption.titleWidths;
    std::vector<double> heights;
    if (from == m_rects.size()) {
        heights = m_heights;
    } else {
        // Each column continues below its last card before `from`; the cards from there on go again.
        heights.assign(size_t(m_columns), 0.0);
        for (size_t c = 0; c < m_byColumn.size(); ++c) {
            auto &list = m_byColumn[c];
            const auto cut = std::partition_point(list.begin(), list.end(), [&](int i) { return size_t(i) < from; });
            if (cut != list.begin())
                heights[c] = m_rects[size_t(*(cut - 1))].bottom() + spacing;
            list.erase(cut, list.end());
        }
    }
    placeRange(aspects, from, to, std::move(heights));
}

void MasonryLayout::placeRange(const std::vector<double> &aspects, size_t from, size_t to, std::vector<double> heights)
{
    to = std::min(to, aspects.size());
    m_total = aspects.size();
    m_rects.resize(std::max(from, to));
    m_columnOf.resize(m_rects.size());
    m_lines.resize(m_rects.size());
    const auto &titles = m_caption.titleWidths;
    for (size_t i = from; i < to; ++i) {
        // The first of the shortest columns, so equal heights fill from the left.
        const auto shortest = size_t(std::min_element(heights.begin(), heights.end()) - heights.begin());
        const double aspect = aspects[i] > 0 ? aspects[i] : 16.0 / 9.0;
        m_lines[i] = i < titles.size() ? titleLines(titles[i], m_cellWidth) : 1;
        const double h = m_cellWidth / aspect + m_caption.height + (m_lines[i] - 1) * m_caption.line;
        m_rects[i] = QRectF(double(shortest) * (m_cellWidth + m_spacing), heights[shortest], m_cellWidth, h);
        m_columnOf[i] = int(shortest);
        m_byColumn[shortest].push_back(int(i));
        // Written the way placeFrom reads it back, so both paths agree to the last bit.
        heights[shortest] = m_rects[i].bottom() + m_spacing;
    }
    m_heights = std::move(heights);
    const double tallest = m_heights.empty() ? 0 : *std::max_element(m_heights.begin(), m_heights.end());
    m_contentHeight = m_rects.empty() ? 0 : tallest - m_spacing;
    if (to < m_total && to > 0 && m_columns > 0) {
        // The cards still to place, as tall on average as those placed, shared by the columns.
        double placed = 0;
        for (const double h : m_heights)
            placed += h;
        m_contentHeight += placed / double(to) * double(m_total - to) / m_columns;
    }
}

double MasonryLayout::reach() const
{
    return m_heights.empty() ? 0 : *std::min_element(m_heights.begin(), m_heights.end());
}

std::vector<int> MasonryLayout::visible(double top, double bottom) const
{
    std::vector<int> result;
    for (const auto &list : m_byColumn) {
        auto first = std::partition_point(list.begin(), list.end(),
                                          [&](int i) { return m_rects[size_t(i)].bottom() < top; });
        for (auto it = first; it != list.end() && m_rects[size_t(*it)].top() <= bottom; ++it)
            result.push_back(*it);
    }
    std::sort(result.begin(), result.end());
    return result;
}

int MasonryLayout::beside(int index, int step) const
{
    if (index < 0 || index >= count())
        return -1;
    const int column = m_columnOf[size_t(index)] + (step < 0 ? -1 : 1);
    if (column < 0 || column >= m_columns || m_byColumn[size_t(column)].empty())
        return -1;
    // The column's cards go down in order: the first that reaches below the middle is level with
    // it, or the nearest below; when the column ends above it, its last card.
    const double middle = m_rects[size_t(index)].center().y();
    const auto &list = m_byColumn[size_t(column)];
    const auto it = std::partition_point(list.begin(), list.end(),
                                         [&](int i) { return m_rects[size_t(i)].bottom() < middle; });
    if (it == list.end())
        return list.back();
    // Below the middle with a card above that reaches closer to it.
    if (m_rects[size_t(*it)].top() > middle && it != list.begin()
        && middle - m_rects[size_t(*(it - 1))].bottom() < m_rects[size_t(*it)].top() - middle)
        return *(it - 1);
    return *it;
}
