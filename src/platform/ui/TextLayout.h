#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sf {

class Font;

// Lines of a text at one pixel size: breaks at spaces to stay within a width, breaks words that
// are longer than a whole line between letters, and always at '\n'. All values are pixels.
struct TextLayout {
    struct Line {
        std::size_t begin = 0, end = 0;  // code point range in the text (trailing spaces dropped)
        int width = 0;
    };
    std::vector<Line> lines;
    int pixelSize = 0;
    int ascent = 0, descent = 0;
    float lineHeight = 0;  // baseline to baseline (line skip times line spacing)

    // maxWidth <= 0: no wrapping (only '\n' breaks).
    static TextLayout Build(Font& font, std::u32string_view text, int pixelSize, float maxWidth,
                            float lineSpacing);

    int width() const;
    // Top of the first line to the bottom of the last.
    float height() const;
};

}  // namespace sf
