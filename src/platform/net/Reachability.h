#pragma once

namespace sf {

// Whether the device reports a network. The game sets it from `network.reachable` and `--offline`;
// nothing here probes the network, so a run behaves the same on any machine.
class Reachability {
public:
    static bool IsReachable();
    static void SetReachable(bool reachable);
};

}  // namespace sf
