/*
 * Tests the services beside the adverts: the analytics file, the review flow, the community pages,
 * the setup without an advert provider, and the parsing of the test advert option. Most tests
 * change settings first, call Build, then go through the gateway as the game does and read the
 * effect from a file, the captured log or the recorded page openings. Time moves only through
 * Seconds, so event times can be compared with the seconds stepped.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "ServicesFixture.h"
#include "support/BinaryRun.h"
#include "services/AnalyticsLog.h"
#include "services/CommunityController.h"
#include "services/RateController.h"

namespace sf::test {
namespace {

// Adds nothing to its base; TEST_F names the suite after the fixture class, so these tests get a
// suite of their own.
class ServicesTestPlain : public ServicesTest {};

std::vector<Json> AnalyticsLines(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::istringstream text(testing::ReadWholeFile(file));
    for (std::string line; std::getline(text, line);) {
        std::optional<Json> json = ParseJson(line);
        // A line that does not parse is kept as a JSON string holding its text, so the count still
        // matches the lines in the file.
        lines.push_back(json ? *json : Json("not JSON: " + line));
    }
    return lines;
}

TEST_F(ServicesTestPlain, AnalyticsAreJsonLinesInTheSaveFolderAppOpenFirst) {
    Build();
    Seconds(2);
    gateway->TrackingDataGame("Gold_Ads_End");
    Seconds(0.5);
    gateway->TrackingDataGame("Difficult_10_M");

    const std::vector<Json> lines = AnalyticsLines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    const char* events[] = {"app_open", "Gold_Ads_End", "Difficult_10_M"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["event"], events[i]);
        // The wall time comes from a real clock, so only its shape is checked: date, time,
        // milliseconds and the closing Z.
        EXPECT_TRUE(std::regex_match(lines[i]["wall"].get<std::string>(),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
            << lines[i];
    }
    EXPECT_EQ(lines[0]["t"], 0.0);
    // t counts seconds from the start of the run, with app_open at 0. The second event follows 2 s
    // of stepping plus two frames, and the tolerance leaves room for small frame differences.
    EXPECT_NEAR(lines[1]["t"].get<double>(), 2 + 2 * kFrame, 0.05);
    EXPECT_NEAR(lines[2]["t"].get<double>() - lines[1]["t"].get<double>(), 0.5, 0.02);
    EXPECT_TRUE(Logged("Analytics event: Gold_Ads_End"));

    // A later run appends.
    AnalyticsLog(dir.path() / "analytics.jsonl").LogEvent("app_open");
    EXPECT_EQ(AnalyticsLines(dir.path() / "analytics.jsonl").size(), 4u);
}

TEST_F(ServicesTestPlain, RateGameStartsTheReviewFlowThenRunsTheActionAtOnce) {
    Build();
    size_t actionAt = 0;
    // The action notes how long the log was when it ran. No time is stepped before the check, so a
    // value above 0 proves that it ran inside the call.
    gateway->RateGame([&] { actionAt = log.lines.size(); });
    ASSERT_GT(actionAt, 0u);
    const std::vector<std::string> flow = {"=====Rate Success=====", "Request ReviewFlow",
                                           "RequestFlow result: local review flow, no error", "Launch Review Flow",
                                           "LaunchFlow operation: local review flow, no error", "RateApi Complete"};
    // Guards the slice below, which starts six lines before the action; with fewer lines logged,
    // its begin iterator would lie before the log.
    ASSERT_GE(actionAt, flow.size());
    EXPECT_EQ(std::vector<std::string>(log.lines.begin() + static_cast<long>(actionAt - flow.size()),
                                       log.lines.begin() + static_cast<long>(actionAt)),
              flow);
    EXPECT_EQ(RateController::instance->reviewsCompleted, 1);
    gateway->RateGame();  // no action
    EXPECT_EQ(RateController::instance->reviewsCompleted, 2);
}

TEST_F(ServicesTestPlain, CommunityPagesOpenOnlyWebAddresses) {
    struct Page {
        const char* address;
        bool opened;
    };
    // A page needs http or https in front, in upper or lower case. A bare host name is refused,
    // not completed.
    const Page pages[] = {{"https://store.example/game", true},
                          {"http://example.org/makers", true},
                          {"HTTPS://EXAMPLE.ORG/", true},
                          {"", false},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"ftp://example.org/", false},
                          {"example.org", false}};
    for (const Page& page : pages) {
        // Cleared for each page, so the count below belongs to this address alone.
        opener.opened.clear();
        EXPECT_EQ(CommunityController::OpenPage(page.address), page.opened) << page.address;
        EXPECT_EQ(opener.opened.size(), page.opened ? 1u : 0u) << page.address;
    }
    EXPECT_TRUE(Logged("Community: no address set; nothing opened"));

    // Mixes three good addresses with a mail address and an empty one. All five pages are asked
    // for, and the opener must hold just the three, in the order of the calls.
    settingsJson["community"] = {{"storePage", "https://store.example/game"},
                                 {"developerPage", "https://store.example/makers"},
                                 {"socialPage1", "https://social.example/one"},
                                 {"socialPage2", "mailto:someone"},
                                 {"website", ""}};
    Build();
    opener.opened.clear();
    CommunityController* community = services->Communnity();
    community->OpenStoreGame();
    community->OpenMoreGames();
    gateway->ShowFacebook();
    gateway->ShowInstagram();  // not a web address
    community->VisitGame();    // empty
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://store.example/game", "https://store.example/makers",
                                                       "https://social.example/one"}));
}

TEST_F(ServicesTestPlain, TheNoneProviderNeverFillsAndTheFightGoesOn) {
    settingsJson["ads"]["provider"] = "none";
    // Level 10 after 60 s is past the gate's built-in level and interval, so the refusal comes
    // from the provider and not from the gate.
    controller.levelPlay = 10;
    Build("");
    Seconds(60);
    EXPECT_EQ(network, nullptr);
    EXPECT_EQ(engine.persistentScene().Find("AdvertCanvas"), nullptr);
    int started = 0, paid = 0;
    EXPECT_FALSE(gateway->ShowIntersitialAd([&] { ++started; }));
    // The fight's action runs once even though no advert was shown, otherwise the battle would
    // never start. The reward action must not run, as nothing was watched.
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(gateway->ShowRewardedAd([&] { ++paid; }));
    EXPECT_EQ(paid, 0);
}

TEST(TestAdvertFillTest, ParsesTheCommandLineForms) {
    std::string why;
    EXPECT_EQ(TestAdvertFill::Parse("fill", why)->mode, TestAdvertFill::Mode::Fill);
    EXPECT_EQ(TestAdvertFill::Parse("empty", why)->mode, TestAdvertFill::Mode::Empty);
    std::optional<TestAdvertFill> fail = TestAdvertFill::Parse("fail:3", why);
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->mode, TestAdvertFill::Mode::FailFirst);
    EXPECT_EQ(fail->failures, 3);
    // The count must be digits right up to the end: a sign, a space or a trailing letter rejects
    // the whole text, and the reason lists the accepted forms.
    for (const char* bad : {"", "full", "fail:", "fail:-1", "fail:2x", "fail: 2"}) {
        EXPECT_FALSE(TestAdvertFill::Parse(bad, why)) << bad;
        EXPECT_NE(why.find("not fill, empty or fail:N"), std::string::npos);
    }
}

}  // namespace
}  // namespace sf::test
