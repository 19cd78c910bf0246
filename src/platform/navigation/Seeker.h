#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/navigation/Path.h"

namespace sf {

class PathService;

// Asks the scene's PathService for paths on behalf of one object.
//
// A result always comes on a later frame, on the main thread, before that frame's Update. One
// request per seeker is pending at a time: a new StartPath drops the previous pending one, whose
// callback is then never called. Deactivating, disabling or destroying the seeker drops its pending
// request without a call either. A failed search (no walkable ground near a point, the end cannot
// be reached, no graph) still calls back, with error set.
class Seeker : public ComponentOf<Seeker> {
public:
    void StartPath(Vector3 start, Vector3 end, std::function<void(Path&)> onComplete);
    // Drops the pending request, if any, without a call.
    void CancelCurrentPathRequest();
    // No request pending.
    bool IsDone() const { return state_.value.ticket == 0 && !state_.value.orphan; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    friend class PathService;

    struct State {
        PathService* service = nullptr;  // serving the pending request
        std::uint64_t ticket = 0;        // the pending request, 0 for none
        // A request made while no service exists fails on the seeker's next Update.
        bool orphan = false;
        int orphanFrame = 0;
        Vector3 orphanStart, orphanEnd;
        std::function<void(Path&)> orphanCallback;
    };
    FreshOnCopy<State> state_;
};

}  // namespace sf
