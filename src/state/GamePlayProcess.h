#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace sf {

class Transform;

// Small stateless helpers shared by the unit code.
class GamePlayProcess {
public:
    // Shuffles in place; every order is equally likely. Lists of fewer than two draw nothing.
    template <class T>
    static void Shuffle(std::vector<T>& ts) {
        const int n = static_cast<int>(ts.size());
        for (int i = 0; i + 1 < n; ++i) {
            const int a = Random::Range(i, n);
            std::swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(a)]);
        }
    }

    // The first active transform at or below `target` (depth-first, parent before children) whose
    // object is named exactly `withName`; nullptr when there is none.
    static Transform* GetChildGameObject(Transform& target, std::string_view withName);
};

}  // namespace sf
