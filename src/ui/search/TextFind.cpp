/*
 * Substring search over UTF-16 text. find settles the empty-needle and too-long-needle cases,
 * then, with SSE2, tests eight candidate starts per step by comparing the needle's first and last
 * code units at once, confirming each candidate with memcmp. scalarFind applies the same
 * first-and-last filter one position at a time, to the tail the vector loop cannot cover or to all
 * of the text without SSE2.
 */
#include "search/TextFind.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool sameAt(const char16_t *at, const char16_t *needle, qsizetype k)
{
    return std::memcmp(at, needle, size_t(k) * sizeof(char16_t)) == 0;
}

qsizetype scalarFind(const char16_t *h, qsizetype from, qsizetype n, const char16_t *w, qsizetype k)
{
    const char16_t first = w[0];
    const char16_t last = w[k - 1];
    // i + k <= n keeps the whole needle inside the text.
    for (qsizetype i = from; i + k <= n; ++i)
        if (h[i] == first && h[i + k - 1] == last && sameAt(h + i, w, k))
            return i;
    return -1;
}

} // namespace

qsizetype TextFind::find(QStringView haystack, QStringView needle)
{
    const qsizetype k = needle.size();
    const qsizetype n = haystack.size();
    if (k == 0)
        return 0;
    if (k > n)
        return -1;
    const auto *h = reinterpret_cast<const char16_t *>(haystack.utf16());
    const auto *w = reinterpret_cast<const char16_t *>(needle.utf16());
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(short(w[0]));
    const __m128i last = _mm_set1_epi16(short(w[k - 1]));
    // Each step looks at the 8 places a match could start at i..i+7.
    for (; i + k - 1 + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + k - 1));
        // movemask gives one bit per byte, so a lane whose first and last units both match sets
        // two adjacent bits.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, last))));
        while (mask) {
            // Two mask bits per code unit.
            const int bit = __builtin_ctz(mask);
            const qsizetype at = i + bit / 2;
            if (sameAt(h + at, w, k))
                return at;
            // Clears both bits of the rejected lane; the next candidate is the next lane with bits
            // set.
            mask &= ~(3u << bit);
        }
    }
#endif
    // Starts below i were already tested by the vector loop, so the scalar pass resumes at i.
    return scalarFind(h, i, n, w, k);
}
