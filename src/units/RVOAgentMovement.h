#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Vector3.h"
#include "platform/engine/FreshOnCopy.h"

namespace sf {

class CrowdAgent;
class Path;
class Seeker;

// Walks one soldier toward a destination: asks for a path, follows its waypoints, hands a steering
// target to the crowd body, applies the movement it returns, turns toward the motion and keeps the
// soldier on the ground. Stepped by its unit (Move), not by the frame.
class RVOAgentMovement : public ComponentOf<RVOAgentMovement> {
public:
    // With isRecalculate a path search starts at once; otherwise the next automatic one picks it up.
    void SetTarget(Vector3 target, bool isRecalculate = true);
    void RecalculatePath();
    void OnPathComplete(Path& p);
    // One frame of walking; nothing while canMove is off.
    void Move() { Move(transform().position()); }
    // The same for a unit that has just read its world place: `position` must be it.
    void Move(Vector3 position);
    void ClearVectorPath();

    // Where the crowd body is sent and how fast: ahead along the held path (at least two
    // waypoints), slowing down over the last slowdownDistance. Advances wp past reached waypoints.
    struct Steering {
        Vector3 target;
        float desiredSpeed = 0;
    };
    Steering SteerAlongPath(Vector3 pos);

    sf::CrowdAgent* Controller();
    sf::Seeker* GetSeeker();
    // The path held now (claimed by this component), or nullptr.
    const Path* path() const { return path_.value; }

    void RemapReferences(const CloneMap& map) override;

    float repathRate = 0.5f;
    float nextRepath = 0;
    Vector3 target;
    bool canSearchAgain = true;
    sf::CrowdAgent* controller = nullptr;
    float maxSpeed = 10;
    std::vector<Vector3> vectorPath;  // empty: no path to follow
    int wp = 0;
    float moveNextDist = 1;
    float slowdownDistance = 1;
    int groundMask = 0;
    bool enableRotation = true;
    bool canMove = false;
    float rotationSpeed = 360;
    sf::Seeker* seeker = nullptr;

protected:
    // Recycled: the seeker drops its pending search without an answer, so nothing of this walk is kept.
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ReleasePath();

    FreshOnCopy<Path*> path_;
};

}  // namespace sf
