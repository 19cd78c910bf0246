/*
 * On destruction, tells a live manager to stop the owner's tweens, without creating one.
 */
#include "platform/tween/TweenLink.h"

#include "platform/tween/TweenManager.h"

namespace sf {

TweenLink::~TweenLink() {
    if (owner_ && TweenManager::Exists()) TweenManager::Instance().ForgetObject(owner_);
}

}  // namespace sf
