/*
 * Breaks text into lines greedily: Build takes each paragraph between newlines, adds up kerning
 * and advances until the next character would pass maxWidth, then ends the line and resumes after
 * the break. Lines hold index ranges, not characters, so a caller needs the same code points to
 * read them. width and height are worked out from the lines on each call, so they change when a
 * caller drops some.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace sf {
namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

}  // namespace

TextLayout TextLayout::Build(Font& font, std::u32string_view text, int pixelSize, float maxWidth,
                             float lineSpacing) {
    TextLayout layout;
    Font::Metrics m = font.GetMetrics(pixelSize);
    layout.pixelSize = pixelSize;
    layout.ascent = m.ascent;
    layout.descent = m.descent;
    layout.lineHeight = static_cast<float>(m.lineSkip) * lineSpacing;

    auto addLine = [&](std::size_t begin, std::size_t end) {
        while (end > begin && IsSpace(text[end - 1])) --end;
        layout.lines.push_back({begin, end, font.MeasureWidth(text.substr(begin, end - begin), pixelSize)});
    };

    std::size_t paragraph = 0;
    // The end of the text counts as a paragraph start too, so empty text gives one empty line and
    // "a\n" gives two.
    while (paragraph <= text.size()) {
        std::size_t paraEnd = text.find(U'\n', paragraph);
        if (paraEnd == std::u32string_view::npos) paraEnd = text.size();
        std::size_t pos = paragraph;
        bool first = true;
        while (first || pos < paraEnd) {
            first = false;
            std::size_t lineStart = pos;
            std::size_t lastSpace = std::u32string_view::npos;
            float width = 0;
            char32_t prev = 0;
            std::size_t breakAt = paraEnd;
            std::size_t next = paraEnd;
            // With 10 pixels a character and maxWidth 50, "abc defg" overflows at 'e' and breaks
            // at the space into "abc" and "defg".
            for (std::size_t i = pos; i < paraEnd; ++i) {
                char32_t c = text[i];
                float advance = static_cast<float>(font.GetKerning(prev, c, pixelSize) +
                                                   font.GetGlyphInfo(c, pixelSize).advance);
                // A space may pass the width without a break, as addLine trims it. The first
                // character of a line is accepted however wide it is, or pos would never advance.
                if (IsSpace(c)) {
                    lastSpace = i;
                } else if (maxWidth > 0 && width + advance > maxWidth && i > lineStart) {
                    if (lastSpace != std::u32string_view::npos && lastSpace > lineStart) {
                        breakAt = lastSpace;
                        next = lastSpace + 1;
                    } else {
                        breakAt = i;  // a word longer than the line: break between letters
                        next = i;
                    }
                    break;
                }
                width += advance;
                prev = c;
            }
            addLine(lineStart, breakAt);
            pos = next;
            while (pos < paraEnd && IsSpace(text[pos])) ++pos;
        }
        paragraph = paraEnd + 1;
    }
    return layout;
}

int TextLayout::width() const {
    int w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return w;
}

// Three lines with lineHeight 20, ascent 12 and descent -4 give 2 * 20 + 16 = 56.
float TextLayout::height() const {
    if (lines.empty()) return 0;
    return static_cast<float>(lines.size() - 1) * lineHeight + static_cast<float>(ascent - descent);
}

}  // namespace sf
