#include "platform/core/Json.h"

#include <gtest/gtest.h>

namespace sf {
namespace {

// Text that is not JSON, or holds a number no double can hold, is refused with a reason: it must not
// escape as an exception and stop the game.
TEST(ParseJson, RefusesMalformedTextWithAReason) {
    for (const char* text : {"{\"a\": 1", "[1, 2,]", "45e998", "{\"fogEnd\": -1e400}", ""}) {
        std::string error;
        EXPECT_FALSE(ParseJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    EXPECT_EQ(ParseJson("{\"a\": [1.5e300]}")->at("a")[0].get<double>(), 1.5e300);
}

}  // namespace
}  // namespace sf
