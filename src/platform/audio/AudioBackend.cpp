/*
 * Keeps one shared pointer to the back end in use; it starts at a built-in null one, so Current
 * can return a reference.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/audio/NullAudioBackend.h"

namespace sf {

namespace {

NullAudioBackend builtInNull;
AudioBackend* current = &builtInNull;

}  // namespace

AudioBackend& AudioBackend::Current() {
    return *current;
}

AudioBackend* AudioBackend::Install(AudioBackend* backend) {
    AudioBackend* previous = current;
    current = backend ? backend : &builtInNull;
    return previous;
}

}  // namespace sf
