/*
 * Checks path searches end to end: a background scan builds a graph of the field, a seeker asks
 * for a route, and the answer comes back through a callback on a later frame. The tests share the
 * fixture's service and seeker. Most first wait for the scan, then ask and inspect the recorded
 * answer, while some act before or during the scan to pin down what happens to early requests.
 * Geometry is judged from the points of the returned path: two points mean a straight walk, more
 * mean a detour. The later tests cover dropped requests, the per-frame budget and the reuse of
 * path objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "NavigationFixture.h"

namespace sf::test {
namespace {

// Does the segment a-b cross the box footprint [lo, hi] (x and z)?
bool SegmentHitsFootprint(Vector3 a, Vector3 b, Vector3 lo, Vector3 hi) {
    // t0 to t1 is the part of the segment, as fractions from a to b, still inside the box; each
    // axis cuts it down. For (0,0,0) to (0,0,10) against z 4.34 to 5.54 it ends as 0.434 to 0.554,
    // so the segment crosses.
    float t0 = 0, t1 = 1;
    const float start[2] = {a.x, a.z}, dir[2] = {b.x - a.x, b.z - a.z};
    const float mins[2] = {lo.x, lo.z}, maxs[2] = {hi.x, hi.z};
    for (int i = 0; i < 2; ++i) {
        // A segment parallel to this pair of sides would divide by zero below. It lies between
        // them along its whole length or not at all, so its start decides.
        if (std::fabs(dir[i]) < 1e-9f) {
            if (start[i] < mins[i] || start[i] > maxs[i]) return false;
            continue;
        }
        float ta = (mins[i] - start[i]) / dir[i], tb = (maxs[i] - start[i]) / dir[i];
        // Going towards negative x or z meets the max side first, so entry and exit are swapped
        // back into order.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Only an empty range is a miss: a segment that just touches a side or corner leaves t0
        // equal to t1 and counts as a hit.
        if (t0 > t1) return false;
    }
    return true;
}

// Fewer than two points give no segment and so no crossing. A false result therefore means a
// detour only once the path is known to have points.
bool PathCrosses(const std::vector<Vector3>& points, Vector3 lo, Vector3 hi) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (SegmentHitsFootprint(points[i - 1], points[i], lo, hi)) return true;
    }
    return false;
}

TEST_F(NavigationTest, ScanRunsInTheBackgroundAndSetsCanPlayGameOnAFrame) {
    // A field big enough that its scan takes far longer than a frame, even on a fast machine.
    service->groundSize = {60, 0, 120};
    EXPECT_FALSE(service->canPlayGame);
    Frames(1);  // Start begins the scan
    ASSERT_TRUE(service->isScanning());
    EXPECT_FALSE(service->canPlayGame);
    EXPECT_FALSE(service->hasGraph());

    // Frames go on while it scans; the graph is taken over at the start of a later one.
    int framesWhileScanning = 0;
    // The cap keeps a scan that never finishes from hanging the test; the checks after the loop
    // then fail instead.
    while (service->isScanning() && framesWhileScanning < kScanFrameCap) {
        EXPECT_FALSE(service->canPlayGame);
        Frames(1);
        ++framesWhileScanning;
    }
    EXPECT_GT(framesWhileScanning, 1);
    EXPECT_TRUE(service->canPlayGame);
    EXPECT_TRUE(service->hasGraph());
    EXPECT_TRUE(logLines.empty());
}

// The barrier strip as the battle set-up rebuilds it: a box with no height.
TEST_F(NavigationTest, PathGoesAroundAnActiveObstacleAndStraightOnceItIsGoneAndTheStripIsRebuilt) {
    // The rebuilt strip spans x -7.5 to 7.5 and z 3.84 to 6.04, wider than the barrier's own x -5
    // to 5 and z 4.44 to 5.44, so the cells around the barrier are refreshed too.
    const Vector3 stripCenter{0, 0, 4.94f}, stripSize{15, 0, 2.2f};
    GameObject* barrier = AddBox({0, 0.5f, 4.94f}, {10, 1, 1});
    const Vector3 lo{-5.1f, 0, 4.34f}, hi{5.1f, 0, 5.54f};  // footprint plus a margin
    const Vector3 from{0, 0, 0}, to{0, 0, 10};
    WaitForScan();

    Answer around = Ask(from, to);
    ASSERT_EQ(around.calls, 1);
    ASSERT_FALSE(around.error);
    // Start and end alone would be a straight line through the barrier, so a detour needs at least
    // one point between them.
    EXPECT_GT(around.points.size(), 2u);
    EXPECT_FALSE(PathCrosses(around.points, lo, hi));
    EXPECT_TRUE(Vector3::Approximately(around.points.back(), to, 0.05f));

    // The barrier must change before the rebuild, since the graph picks up obstacles only while a
    // region is being rebuilt.
    barrier->SetActive(false);
    service->UpdateGraphs(stripCenter, stripSize);
    Answer straight = Ask(from, to);
    ASSERT_FALSE(straight.error);
    EXPECT_EQ(straight.points.size(), 2u);

    // Putting the barrier back shows that a rebuild can close ground as well as open it.
    barrier->SetActive(true);
    service->UpdateGraphs(stripCenter, stripSize);
    Answer againAround = Ask(from, to);
    ASSERT_FALSE(againAround.error);
    EXPECT_FALSE(PathCrosses(againAround.points, lo, hi));
}

TEST_F(NavigationTest, AnObstacleChangeShowsOnlyAfterTheRegionIsRebuilt) {
    WaitForScan();
    AddBox({0, 0, 5}, {10, 1, 1});
    // The box already stands across the line, but the graph still holds the field as scanned, so
    // the straight path comes back.
    EXPECT_EQ(Ask({0, 0, 0}, {0, 0, 10}).points.size(), 2u);
    service->UpdateGraphs({0, 0, 5}, {15, 0, 2});
    EXPECT_GT(Ask({0, 0, 0}, {0, 0, 10}).points.size(), 2u);
}

// The update arrives while there is no graph to change, so it has to be kept until the scan is
// taken over. If it were lost, the path would stay at two points.
TEST_F(NavigationTest, AnUpdateAskedDuringTheScanIsAppliedOnceTheScanLands) {
    Frames(1);  // the scan starts without the box
    ASSERT_TRUE(service->isScanning());
    AddBox({0, 0, 5}, {10, 1, 1});
    service->UpdateGraphs({0, 0, 5}, {15, 0, 2});
    WaitForScan();
    EXPECT_GT(Ask({0, 0, 0}, {0, 0, 10}).points.size(), 2u);
}

TEST_F(NavigationTest, FailedSearchesCallBackWithAnError) {
    // A closed pen around (5, 0, -10): its inside is walkable but cut off.
    AddBox({5, 0, -8}, {5, 1, 0.6f});
    // The walls overlap at the corners, leaving no gap: the inside runs from x 3.3 to 6.7 and z
    // -11.7 to -8.3.
    AddBox({5, 0, -12}, {5, 1, 0.6f});
    AddBox({3, 0, -10}, {0.6f, 1, 5});
    AddBox({7, 0, -10}, {0.6f, 1, 5});
    WaitForScan();
    struct Case {
        const char* name;
        Vector3 from, to;
    };
    const Case cases[] = {
        {"start far off the field", {50, 0, 0}, {0, 0, 5}},
        {"end far off the field", {0, 0, 5}, {0, 0, 60}},
        {"end walled in", {-5, 0, 10}, {5, 0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer a = Ask(c.from, c.to);
        // A failed search still answers, and exactly once, so a caller waiting on its callback is
        // not left hanging.
        EXPECT_EQ(a.calls, 1);
        EXPECT_TRUE(a.error);
        EXPECT_TRUE(a.points.empty());
    }
    // The pen itself is fine ground: a search inside it succeeds.
    EXPECT_FALSE(Ask({4.5f, 0, -10}, {5.5f, 0, -10}).error);
}

TEST_F(NavigationTest, SearchWithoutAnyGraphFails) {
    // Has to be set before the first frame, because that is when Start would begin a scan.
    service->scanOnStart = false;
    Answer a = Ask({0, 0, 0}, {1, 0, 1});
    EXPECT_EQ(a.calls, 1);
    EXPECT_TRUE(a.error);
}

TEST_F(NavigationTest, SearchAskedDuringTheFirstScanWaitsForIt) {
    Answer a;
    // No frame has run yet, so the request is older than the scan itself. With a scan still to
    // come it is held, not failed.
    seeker->StartPath({0, 0, 0}, {0, 0, 10}, Record(a));
    WaitForScan();
    FramesUntil([&] { return a.calls > 0; }, 10);
    EXPECT_EQ(a.calls, 1);
    EXPECT_FALSE(a.error);
}

// Asks for a path from its Update on a chosen frame.
class Requester : public ComponentOf<Requester> {
public:
    Seeker* seeker = nullptr;
    Answer* answer = nullptr;
    int askOnFrame = -1;

protected:
    void Update() override {
        // Asking from inside Update fixes the frame of the request, so the frame of the answer can
        // be compared with it exactly.
        if (Time::frameCount() == askOnFrame) seeker->StartPath({-5, 0, -5}, {5, 0, 5}, Record(*answer));
    }
};

TEST_F(NavigationTest, ResultsArriveOnALaterFrameOnTheMainThread) {
    WaitForScan();
    Answer a;
    auto* requester = seeker->gameObject().AddComponent<Requester>();
    requester->seeker = seeker;
    requester->answer = &a;
    // The first Frames(1) runs the frame that asks and must end without an answer; the second is
    // askOnFrame + 1, where the answer is due.
    requester->askOnFrame = Time::frameCount() + 1;
    Frames(1);
    EXPECT_EQ(a.calls, 0);
    Frames(1);
    ASSERT_EQ(a.calls, 1);
    EXPECT_EQ(a.frame, requester->askOnFrame + 1);
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    EXPECT_EQ(a.startPoint, (Vector3{-5, 0, -5}));
}

// Asks for a path and then destroys its own object, in the same Update.
class AskThenVanish : public ComponentOf<AskThenVanish> {
public:
    Answer* answer = nullptr;

protected:
    void Update() override {
        GetComponent<Seeker>()->StartPath({0, 0, 0}, {3, 0, 3}, Record(*answer));
        // The request is still pending when its seeker goes, so the callback must not run
        // afterwards.
        Destroy(gameObject());
    }
};

TEST_F(NavigationTest, PendingRequestsAreDroppedByANewerOneOrByDeactivationOrDestruction) {
    WaitForScan();
    Answer first, second;
    seeker->StartPath({0, 0, 0}, {1, 0, 1}, Record(first));
    // Same seeker, so this request replaces the one above; only the path to (2, 0, 2) may be
    // reported.
    seeker->StartPath({0, 0, 0}, {2, 0, 2}, Record(second));

    Seeker* hidden = scene().CreateGameObject("Hidden")->AddComponent<Seeker>();
    Answer dropped;
    hidden->StartPath({0, 0, 0}, {3, 0, 3}, Record(dropped));
    hidden->gameObject().SetActive(false);

    GameObject* vanishing = scene().CreateGameObject("Vanishing");
    vanishing->AddComponent<Seeker>();
    Answer destroyed;
    vanishing->AddComponent<AskThenVanish>()->answer = &destroyed;

    // Results normally arrive one frame after asking, so three frames give a wrongly kept request
    // time to show itself.
    Frames(3);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(Vector3::Approximately(second.points.back(), {2, 0, 2}, 0.05f));
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(destroyed.calls, 0);
    EXPECT_EQ(service->pendingSearches(), 0);
    EXPECT_TRUE(seeker->IsDone());
}

TEST_F(NavigationTest, ManySearchesAreServedInRequestOrderWithinTheBudget) {
    service->maxIterationsPerFrame = 1;  // at most about one search a frame
    WaitForScan();
    constexpr int kSeekers = 5;
    std::vector<int> order;
    for (int i = 0; i < kSeekers; ++i) {
        // Each request needs a seeker of its own, since a second one on the same seeker would drop
        // the first.
        auto* s = scene().CreateGameObject("S")->AddComponent<Seeker>();
        s->StartPath({-8, 0, -18}, {8, 0, 18}, [&order, i](Path& p) {
            EXPECT_FALSE(p.error);
            order.push_back(i);
        });
    }
    Frames(1);
    // Right after one frame some requests must still be waiting, or the budget would not be
    // limiting anything.
    EXPECT_LT(order.size(), static_cast<std::size_t>(kSeekers));
    FramesUntil([&] { return order.size() == kSeekers; }, 5000);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(NavigationTest, ClaimedPathsStayOutOfThePoolUntilReleased) {
    WaitForScan();
    Path* kept = nullptr;
    // A claim is known by the address of its owner, not by the value there: owner and stranger
    // both hold 0 and still differ.
    const int owner = 0;
    seeker->StartPath({0, 0, 0}, {3, 0, 3}, [&](Path& p) {
        p.Claim(&owner);
        kept = &p;
    });
    FramesUntil([&] { return kept != nullptr; }, 10);
    ASSERT_NE(kept, nullptr);
    // Counted while the path is claimed, so the release below must raise it by exactly one.
    const int pooled = Path::PooledCount();
    EXPECT_FALSE(kept->pooled());
    EXPECT_FALSE(kept->vectorPath.empty());

    const int stranger = 0;
    kept->Release(&stranger);  // holds no claim: refused
    kept->Claim(&owner);       // second claim: refused
    // One line for each refused call. Neither changes the claims, so the count stays at 1 and a
    // single release is enough to free the path.
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(kept->claimCount(), 1);

    kept->Release(&owner);
    EXPECT_TRUE(kept->pooled());
    EXPECT_EQ(Path::PooledCount(), pooled + 1);

    // The next search reuses it.
    Path* reused = nullptr;
    // This callback makes no claim, so the pointer is only compared afterwards and not read
    // through.
    seeker->StartPath({0, 0, 0}, {1, 0, 1}, [&](Path& p) { reused = &p; });
    FramesUntil([&] { return reused != nullptr; }, 10);
    EXPECT_EQ(reused, kept);
}

}  // namespace
}  // namespace sf::test
