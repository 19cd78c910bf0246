/*
 * Draws balance rows as a picture with two panels over a shared level axis: win rate above, army
 * strength on a log scale below. Draw first finds the ranges of level and strength, then paints
 * from back to front: kind bands, level lines, guides and frames, player lines, labels. Later
 * paint covers earlier paint, so that order matters. Rows of one player are joined in the order
 * given, so they should come sorted by level; players may be mixed.
 */
#include "balance/BalancePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"

namespace sf {

namespace {

// Room for the labels: the win-rate ticks on the left, the levels under each panel, the titles above.
constexpr int kLeft = 60, kRight = 20, kBottom = 40, kGap = 60, kTop = 60;
constexpr int kTextSize = 16;

// A plot area in bitmap pixels, with y growing upwards from the bottom edge. X and Y turn data
// into pixels inside it, both edges included.
struct Panel {
    int left, bottom, width, height;
    int X(double level, double first, double last) const {
        // At least 1, so a plot of a single level does not divide by zero. With width 101 and
        // levels 1 to 51, level 26 lands 50 pixels from the left.
        const double span = std::max(1.0, last - first);
        return left + static_cast<int>(std::lround((level - first) / span * (width - 1)));
    }
    // Shares outside 0 to 1 are held at the panel's edge rather than drawn beyond it.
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
    // Plain and unknown kinds match the white background.
    return Color::white();
}

// Fills both corners' pixels as well, and takes the corners in either order.
void Rect(Bitmap& b, int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) b.SetPixel(x, y, c);
}

// Steps from pixel to pixel with whole numbers only (Bresenham), stamping a square at each. From
// (0,0) to (4,2) it visits (1,1), (2,1) and (3,2) on the way.
void Line(Bitmap& b, int x0, int y0, int x1, int y1, Color c, int thickness) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // The running error starts as the sum because dy is negative. Both tests below use the same
    // doubled copy, so one pass can step in x and y together for a diagonal move.
    int err = dx + dy;
    while (true) {
        // Halving drops the remainder: thickness 1 stamps one pixel, 3 stamps a 3 by 3 square.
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
    // Each dash covers 5 pixels, both ends included, and leaves a gap of 3; the last is cut at the
    // panel's right edge.
    for (int x = p.left; x < p.left + p.width; x += 8) Line(b, x, y, std::min(x + 4, p.left + p.width - 1), y, c, 1);
}

// Labels in the game's regular font; a plot without a font keeps its lines and colours.
class PlotText {
public:
    enum class Align { Left, Centre, Right };

    // Uses the font library when it is already loaded and otherwise loads the regular font file
    // directly, so plotting does not depend on the library having been set up.
    PlotText() : font_(FontLibrary::loaded() ? FontLibrary::Get(FontStyle::Normal) : Font::Load(FontLibrary::kRegularPath)) {}

    int Width(std::string_view text) {
        // Zero without a font, which still leaves the legend's colour boxes spaced apart.
        return font_ ? font_->MeasureWidth(std::u32string(text.begin(), text.end()), kTextSize) : 0;
    }

    // Text with its baseline at y, placed about x by `align`.
    void Draw(Bitmap& b, int x, int y, std::string_view text, Color colour, Align align = Align::Left) {
        if (!font_) return;
        const std::u32string line(text.begin(), text.end());  // the labels are plain ASCII
        const int width = font_->MeasureWidth(line, kTextSize);
        int pen = align == Align::Left ? x : align == Align::Centre ? x - width / 2 : x - width;
        for (char32_t c : line) {
            const Font::GlyphImage& glyph = font_->GetGlyphImage(c, kTextSize);
            // A glyph with no page paints nothing, yet its advance below still moves the pen.
            if (glyph.page >= 0) Blend(b, *font_->page(kTextSize, glyph.page), glyph, pen, y, colour);
            pen += font_->GetGlyphInfo(c, kTextSize).advance;
        }
    }

private:
    static void Blend(Bitmap& b, const Bitmap& page, const Font::GlyphImage& glyph, int penX, int penY, Color colour) {
        for (int row = 0; row < glyph.height; ++row) {
            for (int col = 0; col < glyph.width; ++col) {
                const float alpha = page.GetPixel(glyph.x + col, glyph.y + row).a;
                if (alpha <= 0) continue;
                const int x = penX + glyph.offsetX + col, y = penY + glyph.offsetY + row;
                // The glyph's alpha mixes the text colour into what is already there, so edges
                // stay smooth over the coloured bands. Ink 0.2 over white at alpha 0.25 gives 0.8.
                const Color under = b.GetPixel(x, y);
                b.SetPixel(x, y, {under.r + (colour.r - under.r) * alpha, under.g + (colour.g - under.g) * alpha,
                                  under.b + (colour.b - under.b) * alpha, 1});
            }
        }
    }

    std::shared_ptr<Font> font_;
};

void Labels(Bitmap& b, const Panel& rate, const Panel& strength, double first, double last, double lowStrength,
            double highStrength, const std::vector<std::string>& players) {
    PlotText text;
    const Color ink{0.2f, 0.2f, 0.2f, 1};
    // Starts at the first multiple of 10 not below the first level: 1 gives 10, 20 gives 20. The
    // level lines in Draw use the same rule, so each label sits under its line.
    for (int level = static_cast<int>(std::ceil(first / 10) * 10); level <= last; level += 10) {
        for (const Panel* p : {&rate, &strength})
            text.Draw(b, p->X(level, first, last), p->bottom - 20, std::to_string(level), ink, PlotText::Align::Centre);
    }
    // 40 and 95 name the two dashed guides that Draw puts in this panel; change them together.
    for (int share : {0, 40, 95})
        text.Draw(b, rate.left - 6, rate.Y(share / 100.0) - 5, std::to_string(share) + " %", ink, PlotText::Align::Right);
    text.Draw(b, strength.left - 6, strength.bottom, std::to_string(static_cast<int>(std::lround(lowStrength))), ink,
              PlotText::Align::Right);
    text.Draw(b, strength.left - 6, strength.bottom + strength.height - 14,
              std::to_string(static_cast<int>(std::lround(highStrength))), ink, PlotText::Align::Right);
    text.Draw(b, rate.left, rate.bottom + rate.height + 10, "battles won, per level", ink);
    text.Draw(b, strength.left, strength.bottom + strength.height + 10, "army strength (log scale), per level", ink);

    // The legend, right-aligned over the upper panel: players, then the level kinds behind them.
    int x = rate.left + rate.width;
    const int y = rate.bottom + rate.height + 34;
    // Places one entry and moves x left for the next. With x at 1000 and a name 40 wide, the text
    // ends at 1000, the box spans 938 to 952, and the next entry ends at 922.
    const auto key = [&](const std::string& name, Color colour) {
        text.Draw(b, x, y, name, ink, PlotText::Align::Right);
        x -= 8 + text.Width(name);
        Rect(b, x - 14, y, x, y + 10, colour);
        x -= 30;
    };
    // Row kinds have no space in their name, so the readable label is turned back before its
    // colour is looked up.
    for (const char* kind : {"barrier", "watch towers", "tower"})
        key(kind, KindColour(std::string(kind) == "watch towers" ? "watchTowers" : kind));
    // Entries are laid from right to left, so going backwards leaves the players in their listed
    // order when read from the left.
    for (auto it = players.rbegin(); it != players.rend(); ++it) key(*it, PlayerColour(*it));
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
        // Zero or negative strengths have no logarithm and stay out of the range.
        if (r.strength > 0) {
            lowStrength = std::min(lowStrength, r.strength);
            highStrength = std::max(highStrength, r.strength);
        }
    }
    const double logLow = std::log10(std::max(lowStrength, 1e-3));
    // The scale covers at least one power of ten, so the divisions below never meet a zero range.
    // Strengths from 200 to 500 give an axis from 200 to 2000.
    const double logHigh = std::max(logLow + 1, std::log10(std::max(highStrength, 1e-3)));
    // The two panels share what the margins leave: a height of 900 gives 370 each, with the upper
    // one starting at 470.
    const int panelHeight = (height - kTop - kGap - kBottom) / 2;
    const Panel rate{kLeft, kBottom + panelHeight + kGap, width - kLeft - kRight, panelHeight};
    const Panel strength{kLeft, kBottom, width - kLeft - kRight, panelHeight};
    // Half the distance between neighbouring levels, so their bands meet. With 50 levels across a
    // panel 981 wide it is 10 pixels.
    const double half = 0.5 * (rate.width - 1) / std::max(1.0, last - first);

    // Level kinds behind the lines, taken from the first player listed.
    const std::string shown = rows.front().player;
    for (const BalanceRow& r : rows) {
        // One player's rows are enough for the bands; painting every player's would only cover the
        // same levels again.
        if (r.player != shown || r.kind == "plain") continue;
        for (const Panel* p : {&rate, &strength}) {
            const int x = p->X(r.level, first, last);
            // Cut at the panel's edges, so the bands of the first and last level do not run into
            // the margins.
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
        // A strength of 1000 on an axis from 100 to 10000 lands halfway up; one without a
        // logarithm sits on the bottom edge.
        const double logShare =
            r.strength > 0 ? (std::log10(r.strength) - logLow) / (logHigh - logLow) : 0;
        const int x = rate.X(r.level, first, last);
        // Looking up a new player adds a null entry, which marks the first point: it gets a dot,
        // as there is nothing to join it to. The stored pointers refer to the caller's rows, which
        // stay unchanged throughout.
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
    std::vector<std::string> players;
    for (const BalanceRow& r : rows) {
        // Keeps players in order of first appearance, which the legend follows.
        if (std::find(players.begin(), players.end(), r.player) == players.end()) players.push_back(r.player);
    }
    // The bounds go back from logarithms to plain strengths, so the labels state the axis ends
    // actually used, including a widened top.
    Labels(bitmap, rate, strength, first, last, std::pow(10.0, logLow), std::pow(10.0, logHigh), players);
    bitmap.version++;
    return bitmap;
}

bool BalancePlot::Write(const std::vector<BalanceRow>& rows, const std::filesystem::path& file, std::string& error) {
    return Draw(rows).SavePng(file, error);
}

}  // namespace sf
