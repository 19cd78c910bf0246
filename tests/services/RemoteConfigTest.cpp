/*
 * Starts the services against a local server, a file or an unusable address and checks which
 * values end up in force: the fetched ones, the built-in ones or those saved earlier. A test sets
 * its saved values and options first, because StartWith() builds the services and so begins the
 * fetch. FetchEnds() then steps frames until the outcome has been handled, and only after that are
 * the level, the interval and the flag compared.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "LocalHttpServer.h"
#include "ServicesFixture.h"

namespace sf::test {
namespace {

class RemoteConfigTest : public ServicesTest {
protected:
    void StartWith(const std::string& url) {
        settingsJson["remoteConfig"]["url"] = url;
        Build();
    }
    // Both conditions are needed: an answer that has arrived still waits for a frame to apply it.
    // Gives false after RealWaitUntil's default of 10 real seconds.
    bool FetchEnds() {
        return RealWaitUntil([this] { return !services->IsFetching() && !services->isloadDataComplete; });
    }

    // Declared before the server, which writes its script here and is destroyed first.
    testing::ScratchDir serverDir;
    LocalHttpServer server{serverDir.path()};
};

TEST_F(RemoteConfigTest, AGoodConfigurationSavesItsIntervalAndFlagAndSetsTheGate) {
    StartWith(server.Url("/good"));
    // Until the fetch is back, the built-in configuration holds.
    EXPECT_EQ(services->levelAllowADS, 3);
    ASSERT_TRUE(FetchEnds());
    EXPECT_EQ(services->levelAllowADS, 5);
    EXPECT_EQ(SavedInterval(), 60);
    EXPECT_EQ(SavedFirstTime(), 1);
    EXPECT_TRUE(Logged("Fetch completed successfully!"));
    EXPECT_TRUE(Logged("thanh cong roi"));
    // Applying it restarted the interval.
    EXPECT_GT(admob->lastTimeShowAds, 0);
}

// The 0.3 s delay of /late lies inside the fixture's 0.5 s timeout, and the sleep of 1 s outlasts
// both, so the answer is in before the first checks.
TEST_F(RemoteConfigTest, TheFetchedConfigurationIsAppliedInAFrameNotOnTheFetchThread) {
    StartWith(server.Url("/late"));
    // The answer comes while no frame runs: nothing may change until one does.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(services->levelAllowADS, 3);
    EXPECT_EQ(SavedInterval(), 45);
    ASSERT_TRUE(FetchEnds());
    EXPECT_EQ(services->levelAllowADS, 5);
}

TEST_F(RemoteConfigTest, AConfigurationThatDoesNotReadFallsBackToTheBuiltInOne) {
    // Both values differ from the built-in 45 and 0, so the checks below show that each was
    // replaced.
    SaveGateValues(99, 1);  // from an earlier fetch; the fallback replaces it whole
    StartWith(server.Url("/broken"));
    ASSERT_TRUE(FetchEnds());
    EXPECT_TRUE(Logged("\"LevelAllowADS\" must be a whole number"));
    EXPECT_EQ(services->levelAllowADS, 3);
    EXPECT_EQ(SavedInterval(), 45);
    EXPECT_EQ(SavedFirstTime(), 0);
}

struct Unanswered {
    const char* name;
    const char* path;  // on the test server; a whole address when it has a scheme; empty: none
    const char* logged;
};

class UnansweredFetch : public RemoteConfigTest, public ::testing::WithParamInterface<Unanswered> {};

// Unlike an answer that does not read, no answer at all keeps the saved 30 and 1; only the level
// comes from the built-in configuration.
TEST_P(UnansweredFetch, LeavesTheBuiltInConfiguration) {
    SaveGateValues(30, 1);
    const std::string path = GetParam().path;
    // "/slow" has no colon and gets the server's address in front; the ftp address passes as it
    // stands, and the empty one stays empty instead of becoming the server's root.
    StartWith(path.empty() || path.find(':') != std::string::npos ? path : server.Url(path));
    ASSERT_TRUE(FetchEnds());
    EXPECT_TRUE(Logged("Fetch encountered an error.")) << GetParam().name;
    EXPECT_TRUE(Logged(GetParam().logged));
    EXPECT_EQ(services->levelAllowADS, 3);
    EXPECT_EQ(SavedInterval(), 30);
    EXPECT_EQ(SavedFirstTime(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnansweredFetch,
    ::testing::Values(Unanswered{"Timeout", "/slow", "no answer within 500 ms"},
                      Unanswered{"NotFound", "/nothing", "the server answered 404"},
                      Unanswered{"OtherScheme", "ftp://127.0.0.1/config", "only http, https and file addresses"},
                      Unanswered{"NoAddress", "", "no remote configuration address"}),
    [](const ::testing::TestParamInfo<Unanswered>& param) { return param.param.name; });

TEST_F(RemoteConfigTest, OfflineNothingIsFetched) {
    offline = true;
    // The address would answer, so only the offline option can be what stops the fetch.
    StartWith(server.Url("/good"));
    EXPECT_FALSE(services->IsFetching());
    EXPECT_TRUE(Logged("Remote configuration: no network"));
    EXPECT_EQ(services->levelAllowADS, 3);
}

TEST_F(RemoteConfigTest, AFileAddressIsRead) {
    const auto file = dir.path() / "config.json";
    std::ofstream(file) << R"({"mobile_ads_android": {"LevelAllowADS": 7, "timeIntersitialDefault": 20}})";
    StartWith("file://" + file.string());
    ASSERT_TRUE(FetchEnds());
    EXPECT_EQ(services->levelAllowADS, 7);
    EXPECT_EQ(SavedInterval(), 20);
    EXPECT_EQ(SavedFirstTime(), 0);  // absent: the record's default
}

}  // namespace
}  // namespace sf::test
