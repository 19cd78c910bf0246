#include "platform/navigation/AgentGrid.h"

#include <bit>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sf {

namespace {

constexpr int kMaxCells = 1 << 16;

}  // namespace

void AgentGrid::Build(const std::vector<Vector2>& points, float cellSize) {
    items_.clear();
    const int n = static_cast<int>(points.size());
    if (n == 0) return;
    // Bounds of the finite points; the others never come within reach of anything.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool any = false;
    for (const Vector2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!any) {
            minX = maxX = p.x;
            minZ = maxZ = p.y;
            any = true;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y);
        maxZ = std::max(maxZ, p.y);
    }
    frame_ = GridFrame::Fit(minX, maxX, minZ, maxZ, cellSize, kMaxCells);

    cellStart_.assign(static_cast<std::size_t>(frame_.columns * frame_.rows + 1), 0);
    cellOf_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Vector2 p = points[static_cast<std::size_t>(i)];
        const int c = Row(p.y) * frame_.columns + Column(p.x);
        cellOf_[static_cast<std::size_t>(i)] = c;
        ++cellStart_[static_cast<std::size_t>(c + 1)];
    }
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    items_.resize(static_cast<std::size_t>(n));
    // Filled from each cell's end backwards, so indices run upward within a cell.
    std::vector<int>& fill = cellOf_;
    for (int i = n - 1; i >= 0; --i) {
        const int c = fill[static_cast<std::size_t>(i)];
        const int slot = --cellStart_[static_cast<std::size_t>(c + 1)];
        items_[static_cast<std::size_t>(slot)] = i;
    }
    sorted_.resize(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < items_.size(); ++k) sorted_[k] = points[static_cast<std::size_t>(items_[k])];
    // The backward fill left each cell's start one cell late: shift the offsets back.
    for (int c = 0; c < frame_.columns * frame_.rows; ++c) cellStart_[static_cast<std::size_t>(c)] = cellStart_[static_cast<std::size_t>(c + 1)];
    cellStart_.back() = n;
}

namespace {

constexpr int kRoom = 128;    // candidates gathered before they are sorted in
constexpr int kCounted = 32;  // up to this many are placed by counting, without branches

std::uint64_t Key(std::uint32_t distBits, std::int32_t index) {
    return (static_cast<std::uint64_t>(distBits) << 32) | static_cast<std::uint32_t>(index);
}

// How many of the m candidates (d, x), padded to a multiple of four, come before (di, xi).
int CountBefore(const std::int32_t* d, const std::int32_t* x, int m, std::int32_t di, std::int32_t xi) {
#if defined(__SSE2__)
    const __m128i dI = _mm_set1_epi32(di), xI = _mm_set1_epi32(xi);
    __m128i count = _mm_setzero_si128();
    for (int j = 0; j < m; j += 4) {
        const __m128i dJ = _mm_load_si128(reinterpret_cast<const __m128i*>(d + j));
        const __m128i xJ = _mm_load_si128(reinterpret_cast<const __m128i*>(x + j));
        const __m128i before = _mm_or_si128(_mm_cmpgt_epi32(dI, dJ),
                                            _mm_and_si128(_mm_cmpeq_epi32(dI, dJ), _mm_cmpgt_epi32(xI, xJ)));
        count = _mm_sub_epi32(count, before);  // a true lane is -1
    }
    count = _mm_add_epi32(count, _mm_shuffle_epi32(count, _MM_SHUFFLE(1, 0, 3, 2)));
    count = _mm_add_epi32(count, _mm_shuffle_epi32(count, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(count);
#else
    int count = 0;
    for (int j = 0; j < m; ++j) count += (d[j] < di) | ((d[j] == di) & (x[j] < xi));
    return count;
#endif
}

}  // namespace

// Sorts the candidates (distance bits and index) into top, which holds the n nearest so far in
// order, keeping `wanted`.
void AgentGrid::Keep(const std::uint32_t* dist, const std::int32_t* index, int m, int wanted, std::uint64_t* top,
                     int& n) {
    if (n == 0 && m <= kCounted) {
        // Each candidate's place is how many come before it. Kept distances are below the
        // infinite one, so as signed numbers they order the same; the padding past m is the
        // largest number and never comes before anything.
        alignas(16) std::int32_t d[kCounted + 3], x[kCounted + 3];
        for (int i = 0; i < m; ++i) {
            d[i] = static_cast<std::int32_t>(dist[i]);
            x[i] = index[i];
        }
        for (int i = m; i < m + 3; ++i) d[i] = x[i] = std::numeric_limits<std::int32_t>::max();
        std::uint64_t placed[kMaxWanted + 1];  // the last takes every place past wanted
        for (int i = 0; i < m; ++i) {
            const int place = CountBefore(d, x, m, d[i], x[i]);
            placed[std::min(place, wanted)] = Key(dist[i], index[i]);
        }
        n = std::min(m, wanted);
        for (int k = 0; k < n; ++k) top[k] = placed[k];
        return;
    }
    for (int i = 0; i < m; ++i) {
        const std::uint64_t key = Key(dist[i], index[i]);
        if (n == wanted && key > top[n - 1]) continue;
        int slot = n < wanted ? n++ : n - 1;
        while (slot > 0 && top[slot - 1] > key) {
            top[slot] = top[slot - 1];
            --slot;
        }
        top[slot] = key;
    }
}

int AgentGrid::Nearest(Vector2 p, float range, int self, int wanted, Near* out, float guess) const {
    wanted = std::min(wanted, kMaxWanted);
    if (items_.empty() || wanted <= 0 || !(range > 0)) return 0;
    std::uint64_t top[kMaxWanted];
    std::uint32_t roomDist[kRoom];
    std::int32_t roomIndex[kRoom];
    const float rangeSq = range * range;
    const float cell = 1 / frame_.inverseCell;
    // A point can sit a rounding error outside the cell it was filed in: the circle's row spans are
    // widened by this much, so that no point that could count is passed over.
    const float slack = 1e-3f + 1e-6f * (std::fabs(p.x) + std::fabs(p.y) + std::fabs(frame_.minX) + std::fabs(frame_.minZ));
    const int cr = Row(p.y);
    int n = 0;
    // Points nearer than `radius`, row by row over the cells the circle touches. When `wanted` of
    // them are, no point farther can count; when fewer, the circle grows and the search starts
    // over. Filing and the square's bounds round alike, so the square misses no nearer point.
    float radius = guess > 0 ? std::min(range, guess) : range;
    for (;;) {
        const int r0 = Row(p.y - radius), r1 = Row(p.y + radius);
        const int c0 = Column(p.x - radius), c1 = Column(p.x + radius);
        const bool last =
            radius >= range || (r0 == 0 && c0 == 0 && r1 == frame_.rows - 1 && c1 == frame_.columns - 1);
        // A square over every cell is the last one: its row spans must reach as far as the range.
        if (last) radius = range;
        const auto limitBits = std::bit_cast<std::uint32_t>(last ? rangeSq : radius * radius);
        const float reach = radius + slack;
        n = 0;
        int m = 0;
        for (int r = r0; r <= r1; ++r) {
            int first = c0, lastColumn = c1;
            if (r != cr) {
                // Only the columns the circle crosses at the row's near edge.
                const float bandLo = frame_.minZ + static_cast<float>(r) * cell;
                const float gap = (r < cr ? p.y - (bandLo + cell) : bandLo - p.y) - slack;
                if (gap > 0) {
                    if (gap >= reach) continue;
                    const float half = std::sqrt(reach * reach - gap * gap) + slack;
                    first = std::max(first, Column(p.x - half));
                    lastColumn = std::min(lastColumn, Column(p.x + half));
                }
            }
            const int begin = cellStart_[static_cast<std::size_t>(r * frame_.columns + first)];
            const int end = cellStart_[static_cast<std::size_t>(r * frame_.columns + lastColumn + 1)];
            // Every point is written and only those that count are kept: no branch to mispredict.
            for (int k = begin; k < end; ++k) {
                if (m == kRoom) {
                    Keep(roomDist, roomIndex, m, wanted, top, n);
                    m = 0;
                }
                const Vector2 d = sorted_[static_cast<std::size_t>(k)] - p;
                const float distSq = d.x * d.x + d.y * d.y;
                const int j = items_[static_cast<std::size_t>(k)];
                const auto bits = std::bit_cast<std::uint32_t>(distSq);
                roomDist[m] = bits;
                roomIndex[m] = j;
                // Unsigned, so that a not-a-number with its sign bit set is never kept.
                m += (bits < limitBits) & (j != self);
            }
        }
        Keep(roomDist, roomIndex, m, wanted, top, n);
        if (n == wanted || last) break;
        radius = std::min(range, radius * 2);
    }
    for (int k = 0; k < n; ++k) {
        out[k] = {std::bit_cast<float>(static_cast<std::uint32_t>(top[k] >> 32)),
                  static_cast<int>(static_cast<std::uint32_t>(top[k]))};
    }
    return n;
}

}  // namespace sf
