/*
 * Keeps a list of the enabled virtual cameras and scans it for the winner. Each enable takes a
 * new, higher order number, so switching a camera off and on again puts it ahead of its equals.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>

namespace sf {

std::vector<VirtualCamera::Entry> VirtualCamera::live_;
std::uint64_t VirtualCamera::nextOrder_ = 1;

void VirtualCamera::OnEnable() {
    live_.push_back({this, nextOrder_++});
}

void VirtualCamera::OnDisable() {
    std::erase_if(live_, [this](const Entry& e) { return e.camera == this; });
}

bool VirtualCamera::IsLive(const VirtualCamera* camera) {
    return std::any_of(live_.begin(), live_.end(), [camera](const Entry& e) { return e.camera == camera; });
}

VirtualCamera* VirtualCamera::Highest() {
    const Entry* best = nullptr;
    for (const Entry& e : live_) {
        // Priorities 10, 20, 20 with orders 1, 2, 3 pick the third.
        if (!best || e.camera->priority > best->camera->priority ||
            (e.camera->priority == best->camera->priority && e.order > best->order)) {
            best = &e;
        }
    }
    return best ? best->camera : nullptr;
}

}  // namespace sf
