#include <gtest/gtest.h>

#include <string>

#include "services/FileData.h"

namespace sf {
namespace {

constexpr const char* kMember = "mobile_ads_android";

struct Fetched {
    const char* name;
    const char* document;
    int levelAllowADS;    // expected when read
    const char* refused;  // part of the reason when refused; null when read
};

class FetchedConfiguration : public ::testing::TestWithParam<Fetched> {};

TEST_P(FetchedConfiguration, ReadsOrSaysWhy) {
    const Fetched& c = GetParam();
    std::string error;
    std::optional<FileData> read = FileData::ReadFetched(c.document, kMember, error);
    if (c.refused) {
        EXPECT_FALSE(read);
        EXPECT_NE(error.find(c.refused), std::string::npos) << error;
    } else {
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->LevelAllowADS, c.levelAllowADS);
    }
}

// A whole number beyond an int used to be cast anyway (undefined for a double, wrapped for a large
// integer); it is refused like any other unreadable value.
INSTANTIATE_TEST_SUITE_P(
    Documents, FetchedConfiguration,
    ::testing::Values(
        Fetched{"AsText", R"({"mobile_ads_android": "{\"LevelAllowADS\": 5}"})", 5, nullptr},
        Fetched{"AsObject", R"({"mobile_ads_android": {"LevelAllowADS": 6, "firstTime": 1}})", 6, nullptr},
        Fetched{"WholeFloat", R"({"mobile_ads_android": {"LevelAllowADS": 7.0}})", 7, nullptr},
        Fetched{"IntLimit", R"({"mobile_ads_android": {"LevelAllowADS": -2147483648}})", -2147483647 - 1,
                nullptr},
        Fetched{"HugeFloat", R"({"mobile_ads_android": {"LevelAllowADS": 1e300}})", 0, "out of range"},
        Fetched{"BeyondInt", R"({"mobile_ads_android": {"timeIntersitialDefault": 2147483648}})", 0,
                "out of range"},
        Fetched{"HugeUnsigned", R"({"mobile_ads_android": {"firstTime": 18446744073709551615}})", 0,
                "out of range"},
        Fetched{"Fraction", R"({"mobile_ads_android": {"LevelAllowADS": 2.5}})", 0, "whole number"},
        Fetched{"NoMember", R"({"other": {}})", 0, "mobile_ads_android"},
        Fetched{"NotAnObject", R"([1, 2])", 0, "JSON object"}, Fetched{"NotJson", "<html>", 0, ""}),
    [](const ::testing::TestParamInfo<Fetched>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sf
