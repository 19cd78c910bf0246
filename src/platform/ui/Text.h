#pragma once

#include <memory>
#include <string>

#include "platform/engine/ComponentOf.h"
#include "platform/ui/FontStyle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextLayout.h"

namespace sf {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A UTF-8 label. Glyphs are rasterised at screen resolution (fontSize times the canvas scale), laid
// out in the rectangle and drawn from the font's atlas. The layout is kept until the text, size,
// rectangle or settings change, so unchanged labels cost little per frame.
class Text : public ComponentOf<Text, Graphic> {
public:
    std::string text;
    std::shared_ptr<Font> font;  // null: the FontLibrary's font for fontStyle
    int fontSize = 14;           // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    // Picks the largest size between the two that fits the rectangle (fontSize is then unused).
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // Without wrapping, in canvas units.
    float preferredWidth();
    // Wrapped to the current width, in canvas units.
    float preferredHeight();
    // The font drawn with: `font` or the library's.
    std::shared_ptr<Font> activeFont() const;
    // The layout for the current rectangle at the canvas scale (pixels), as drawn.
    const TextLayout& CurrentLayout();
    // The size chosen by best fit (or fontSize), canvas units.
    int currentFontSize();
    // After best fit, whether the text is wider or taller than its rectangle as laid out now; lines
    // that truncation drops count as taller, a word wrapped between its letters as wider. Empty text
    // never overflows.
    bool Overflows();

    void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0, minSize = 0, maxSize = 0;
        bool bestFit = false, wrap = true, truncate = true;
        float lineSpacing = 1, width = 0, height = 0, pixelScale = 0;
        bool operator==(const Key&) const = default;
    };
    struct Cache {
        Key key;
        bool valid = false;
        std::u32string codepoints;
        TextLayout layout;  // pixels
        float fullHeight = 0;  // of every line, before truncation (pixels)
        int fontSize = 0;   // chosen size, canvas units
    };
    const Cache& Layout(const Rect& rect, float pixelScale);
    float ScaleNow() const;
    Cache cache_;
};

}  // namespace sf
