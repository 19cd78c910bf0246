#pragma once

namespace sf {

// The plane an avoidance body moves in. XZ is the ground plane (y up); XY suits a field laid out
// on the x-y plane, whose 2D coordinates are mapped onto the ground graph unchanged.
enum class MovementPlane { XZ, XY };

}  // namespace sf
