/*
 * Turns a label's string into textured quads in two steps: Layout breaks it into lines in screen
 * pixels and keeps the result in cache_, then PopulateMesh places the glyphs of those lines and
 * divides back to canvas units. CurrentLayout, currentFontSize and Overflows go through the same
 * cache, so they agree with what is drawn for the same rectangle and scale. The preferred sizes
 * bypass it and build a layout of their own at fontSize, whether or not best fit is on.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8.h"

namespace sf {
namespace {

int PixelSize(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

}  // namespace

std::shared_ptr<Font> Text::activeFont() const {
    return font ? font : FontLibrary::Get(fontStyle);
}

// Without a RectTransform or a root canvas the scale is 1, so canvas units and pixels are then the
// same.
float Text::ScaleNow() const {
    const RectTransform* rt = rectTransform();
    const Canvas* c = rt ? rt->rootCanvas() : nullptr;
    return c ? c->scaleFactor() : 1;
}

float Text::preferredWidth() {
    auto f = activeFont();
    if (!f) return 0;
    float s = ScaleNow();
    TextLayout l = TextLayout::Build(*f, Utf8::Decode(text), PixelSize(fontSize, s), 0, lineSpacing);
    return static_cast<float>(l.width()) / s;
}

float Text::preferredHeight() {
    auto f = activeFont();
    const RectTransform* rt = rectTransform();
    if (!f) return 0;
    float s = ScaleNow();
    // Build works in pixels, so the width is scaled up here and the resulting height scaled back
    // down below.
    float wrapWidth = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->rect().width * s : 0;
    TextLayout l = TextLayout::Build(*f, Utf8::Decode(text), PixelSize(fontSize, s), wrapWidth, lineSpacing);
    return l.height() / s;
}

// The reference points into cache_, so a later call with another rectangle, scale or setting
// overwrites what it shows.
const TextLayout& Text::CurrentLayout() {
    const RectTransform* rt = rectTransform();
    return Layout(rt ? rt->rect() : Rect{}, ScaleNow()).layout;
}

int Text::currentFontSize() {
    const RectTransform* rt = rectTransform();
    return Layout(rt ? rt->rect() : Rect{}, ScaleNow()).fontSize;
}

bool Text::Overflows() {
    const RectTransform* rt = rectTransform();
    const Rect rect = rt ? rt->rect() : Rect{};
    const float s = ScaleNow();
    const Cache& c = Layout(rect, s);
    if (c.codepoints.empty() || !c.key.font) return false;
    // Half a pixel of slack, as best fit allows.
    if (static_cast<float>(c.layout.width()) > rect.width * s + 0.5f || c.fullHeight > rect.height * s + 0.5f)
        return true;
    // A space or newline before a line's start is an ordinary break; another character there
    // counts as a word cut in two.
    for (const TextLayout::Line& line : c.layout.lines) {
        if (line.begin == 0) continue;
        char32_t before = c.codepoints[line.begin - 1];
        if (before != U' ' && before != U'\n') return true;
    }
    return false;
}

const Text::Cache& Text::Layout(const Rect& rect, float pixelScale) {
    auto f = activeFont();
    // The key has to hold every setting that affects line breaks or size, or a stale layout would
    // be returned. fontStyle acts through the font pointer, and alignment is left out because only
    // PopulateMesh applies it.
    Key key{text,
            f.get(),
            fontSize,
            resizeTextMinSize,
            resizeTextMaxSize,
            resizeTextForBestFit,
            horizontalOverflow == HorizontalWrapMode::Wrap,
            verticalOverflow == VerticalWrapMode::Truncate,
            lineSpacing,
            rect.width,
            rect.height,
            pixelScale};
    if (cache_.valid && cache_.key == key) return cache_;
    cache_.key = key;
    cache_.valid = true;
    // Has to come before the first build, since build and splitsAWord both read the cached code
    // points.
    cache_.codepoints = Utf8::Decode(text);
    cache_.layout = {};
    cache_.fullHeight = 0;
    cache_.fontSize = fontSize;
    if (!f) return cache_;

    float wrapWidth = key.wrap ? rect.width * pixelScale : 0;
    auto build = [&](int size) {
        return TextLayout::Build(*f, cache_.codepoints, PixelSize(size, pixelScale), wrapWidth, lineSpacing);
    };
    if (resizeTextForBestFit) {
        // Largest size whose layout fits the rectangle; the smallest when none does.
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize), best = lo;
        // A word broken between its letters does not fit either (a long file name on a notice).
        auto splitsAWord = [&](const TextLayout& l) {
            for (const TextLayout::Line& line : l.lines) {
                if (line.begin == 0) continue;
                const char32_t before = cache_.codepoints[line.begin - 1];
                if (before != U' ' && before != U'\n') return true;
            }
            return false;
        };
        // The width is tested only without wrapping: wrapped lines are already broken to fit, and
        // splitsAWord rejects sizes that cut a word.
        auto fits = [&](const TextLayout& l) {
            return l.height() <= rect.height * pixelScale + 0.5f &&
                   (key.wrap || static_cast<float>(l.width()) <= rect.width * pixelScale + 0.5f) &&
                   !splitsAWord(l);
        };
        // Binary search, on the premise that sizes above a failing one fail too. From 10 to 40 it
        // tries 25 first, then 33 if that fits or 17 if not.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(build(mid))) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        cache_.fontSize = best;
    }
    cache_.layout = build(cache_.fontSize);
    // Taken before truncation, so that Overflows still sees the height of the lines dropped below.
    cache_.fullHeight = cache_.layout.lines.empty() ? 0 : cache_.layout.height();
    if (key.truncate) {
        // Only whole lines that fit the height are kept.
        auto& lines = cache_.layout.lines;
        float room = rect.height * pixelScale + 0.5f;
        float full = static_cast<float>(cache_.layout.ascent - cache_.layout.descent);
        std::size_t keep = 0;
        // The line at index keep ends keep * lineHeight + full below the top. With lineHeight 20,
        // full 16 and room 50.5 the bottoms are 16, 36 and 56, so two lines stay. None may stay,
        // and then nothing is drawn.
        while (keep < lines.size() && static_cast<float>(keep) * cache_.layout.lineHeight + full <= room)
            ++keep;
        lines.resize(keep);
    }
    return cache_;
}

void Text::PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) {
    const Cache& c = Layout(rect, pixelScale);
    auto f = activeFont();
    if (!f || c.layout.lines.empty() || pixelScale <= 0) return;
    const TextLayout& l = c.layout;
    float s = pixelScale;
    // Work in pixels, origin at the rect's bottom-left, then back to rect units.
    float w = rect.width * s, h = rect.height * s;
    float blockH = l.height();
    // With h 100 and blockH 40 the top lies at 100, 70 or 40 for upper, middle and lower
    // alignment.
    float blockTop = blockH + (h - blockH) * AnchorY(alignment);
    float ax = AnchorX(alignment);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const TextLayout::Line& line = l.lines[i];
        // Rounding the baseline and the pen's start puts each line on whole pixels, counted from
        // the rectangle's corner.
        float baseline =
            std::round(blockTop - static_cast<float>(l.ascent) - static_cast<float>(i) * l.lineHeight);
        float pen = std::round((w - static_cast<float>(line.width)) * ax);
        char32_t prev = 0;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            char32_t ch = c.codepoints[k];
            pen += static_cast<float>(f->GetKerning(prev, ch, l.pixelSize));
            const Font::GlyphImage& g = f->GetGlyphImage(ch, l.pixelSize);
            // A glyph without a page adds no quad, but its advance below still moves the pen.
            if (g.page >= 0) {
                auto page = f->page(l.pixelSize, g.page);
                float pw = static_cast<float>(page->width), ph = static_cast<float>(page->height);
                float x0 = (pen + static_cast<float>(g.offsetX)) / s + rect.x;
                float y0 = (baseline + static_cast<float>(g.offsetY)) / s + rect.y;
                float x1 = x0 + static_cast<float>(g.width) / s, y1 = y0 + static_cast<float>(g.height) / s;
                float u0 = static_cast<float>(g.x) / pw, v0 = static_cast<float>(g.y) / ph;
                float u1 = static_cast<float>(g.x + g.width) / pw,
                      v1 = static_cast<float>(g.y + g.height) / ph;
                mesh.AddQuad({{x0, y0}, {u0, v0}}, {{x1, y0}, {u1, v0}}, {{x1, y1}, {u1, v1}},
                             {{x0, y1}, {u0, v1}}, page);
            }
            pen += static_cast<float>(f->GetGlyphInfo(ch, l.pixelSize).advance);
            prev = ch;
        }
    }
}

}  // namespace sf
