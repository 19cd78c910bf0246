#pragma once

#include <string>
#include <string_view>

namespace sf {

// UTF-8 <-> code points. Broken sequences (stray continuation bytes, overlong forms, surrogates,
// cut-off ends) decode as U+FFFD each, so bad text shows a mark instead of garbage or a crash.
struct Utf8 {
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
};

}  // namespace sf
