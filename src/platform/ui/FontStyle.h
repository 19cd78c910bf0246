#pragma once

namespace sf {

enum class FontStyle { Normal, Bold };

}  // namespace sf
