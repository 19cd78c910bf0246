/*
 * Answers each play request with the next non-zero voice number, so callers get a usable handle
 * without any device.
 */
#include "platform/audio/NullAudioBackend.h"

namespace sf {

AudioVoice NullAudioBackend::Play(const AudioClip&, bool, float, AudioOutput) {
    return NextVoice();
}

AudioVoice NullAudioBackend::PlayOneShot(const AudioClip&, float) {
    return NextVoice();
}

AudioVoice NullAudioBackend::NextVoice() {
    if (++lastVoice_ == 0) ++lastVoice_;  // 0 means "no voice"
    return lastVoice_;
}

}  // namespace sf
