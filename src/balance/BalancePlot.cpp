#include "balance/BalancePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace sf {

namespace {

constexpr int kMargin = 30;

struct Panel {
    int left, bottom, width, height;
    int X(double level, double first, double last) const {
        const double span = std::max(1.0, last - first);
        return left + static_cast<int>(std::lround((level - first) / span * (width - 1)));
    }
    int Y(double share) const { return bottom + static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * (height - 1))); }
};

Color PlayerColour(const std::string& player) {
    if (player == "careful") return {0.15f, 0.62f, 0.25f, 1};
    if (player == "lazy") return {0.93f, 0.5f, 0.1f, 1};
    return {0.15f, 0.35f, 0.85f, 1};
}

Color KindColour(const std::string& kind) {
    if (kind == "tower") return {1, 0.8f, 0.8f, 1};
    if (kind == "watchTowers") return {1, 0.95f, 0.7f, 1};
    if (kind == "barrier") return {0.9f, 0.9f, 0.9f, 1};
    return Color::white();
}

void Rect(Bitmap& b, int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) b.SetPixel(x, y, c);
}

void Line(Bitmap& b, int x0, int y0, int x1, int y1, Color c, int thickness) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        Rect(b, x0 - thickness / 2, y0 - thickness / 2, x0 + thickness / 2, y0 + thickness / 2, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Frame(Bitmap& b, const Panel& p) {
    const Color edge{0.3f, 0.3f, 0.3f, 1};
    Line(b, p.left, p.bottom, p.left + p.width - 1, p.bottom, edge, 1);
    Line(b, p.left, p.bottom + p.height - 1, p.left + p.width - 1, p.bottom + p.height - 1, edge, 1);
    Line(b, p.left, p.bottom, p.left, p.bottom + p.height - 1, edge, 1);
    Line(b, p.left + p.width - 1, p.bottom, p.left + p.width - 1, p.bottom + p.height - 1, edge, 1);
}

void Guide(Bitmap& b, const Panel& p, double share, Color c) {
    const int y = p.Y(share);
    for (int x = p.left; x < p.left + p.width; x += 8) Line(b, x, y, std::min(x + 4, p.left + p.width - 1), y, c, 1);
}

}  // namespace

Bitmap BalancePlot::Draw(const std::vector<BalanceRow>& rows, int width, int height) {
    Bitmap bitmap(width, height, Color::white());
    if (rows.empty()) return bitmap;
    double first = rows.front().level, last = rows.front().level;
    double lowStrength = 1e300, highStrength = 0;
    for (const BalanceRow& r : rows) {
        first = std::min<double>(first, r.level);
        last = std::max<double>(last, r.level);
        if (r.strength > 0) {
            lowStrength = std::min(lowStrength, r.strength);
            highStrength = std::max(highStrength, r.strength);
        }
    }
    const double logLow = std::log10(std::max(lowStrength, 1e-3));
    const double logHigh = std::max(logLow + 1, std::log10(std::max(highStrength, 1e-3)));
    const int panelHeight = (height - 3 * kMargin) / 2;
    const Panel rate{kMargin, 2 * kMargin + panelHeight, width - 2 * kMargin, panelHeight};
    const Panel strength{kMargin, kMargin, width - 2 * kMargin, panelHeight};
    const double half = 0.5 * (rate.width - 1) / std::max(1.0, last - first);

    // Level kinds behind the lines, taken from the first player listed.
    const std::string shown = rows.front().player;
    for (const BalanceRow& r : rows) {
        if (r.player != shown || r.kind == "plain") continue;
        for (const Panel* p : {&rate, &strength}) {
            const int x = p->X(r.level, first, last);
            Rect(bitmap, std::max(p->left, x - static_cast<int>(half)), p->bottom,
                 std::min(p->left + p->width - 1, x + static_cast<int>(half)), p->bottom + p->height - 1,
                 KindColour(r.kind));
        }
    }
    for (int level = static_cast<int>(std::ceil(first / 10) * 10); level <= last; level += 10) {
        for (const Panel* p : {&rate, &strength}) {
            const int x = p->X(level, first, last);
            Line(bitmap, x, p->bottom, x, p->bottom + p->height - 1, {0.85f, 0.85f, 0.85f, 1}, 1);
        }
    }
    Guide(bitmap, rate, 0.40, {0.5f, 0.5f, 0.5f, 1});
    Guide(bitmap, rate, 0.95, {0.5f, 0.5f, 0.5f, 1});
    Frame(bitmap, rate);
    Frame(bitmap, strength);

    std::map<std::string, const BalanceRow*> previous;
    for (const BalanceRow& r : rows) {
        const Color colour = PlayerColour(r.player);
        const double logShare =
            r.strength > 0 ? (std::log10(r.strength) - logLow) / (logHigh - logLow) : 0;
        const int x = rate.X(r.level, first, last);
        if (const BalanceRow* before = previous[r.player]) {
            const int x0 = rate.X(before->level, first, last);
            const double logBefore =
                before->strength > 0 ? (std::log10(before->strength) - logLow) / (logHigh - logLow) : 0;
            Line(bitmap, x0, rate.Y(before->WinRate()), x, rate.Y(r.WinRate()), colour, 3);
            Line(bitmap, x0, strength.Y(logBefore), x, strength.Y(logShare), colour, 3);
        } else {
            Rect(bitmap, x - 1, rate.Y(r.WinRate()) - 1, x + 1, rate.Y(r.WinRate()) + 1, colour);
        }
        previous[r.player] = &r;
    }
    bitmap.version++;
    return bitmap;
}

bool BalancePlot::Write(const std::vector<BalanceRow>& rows, const std::filesystem::path& file, std::string& error) {
    return Draw(rows).SavePng(file, error);
}

}  // namespace sf
