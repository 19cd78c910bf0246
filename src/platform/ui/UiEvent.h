#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sf {

// Listeners called in the order added (e.g. a button's onClick). A listener added or removed while
// the event runs takes effect from the next Invoke. A copy keeps the listeners.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;  // listeners may change the list
        for (const auto& e : snapshot) {
            if (e.run) e.run(args...);
        }
    }

private:
    struct Entry {
        int id;
        Listener run;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace sf
