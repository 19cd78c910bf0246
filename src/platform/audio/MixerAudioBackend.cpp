/*
 * Gives started sounds a voice number and tracks which mixer channel carries each. Play and
 * PlayOneShot get a converted chunk from ChunkFor, pick a channel, and let Start begin playback
 * and fill that channel's slot. The other calls turn the voice back into a channel through
 * ChannelOf and do nothing once it has ended or been replaced. Slots are not cleared when a sound
 * runs out, so the mixer is asked whether the channel still plays. Chunks stay in converted_ until
 * the destructor, because the mixer reads their bytes without copying them.
 */
#include "platform/audio/MixerAudioBackend.h"
#include "platform/system/DriverAllocations.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sf {

namespace {

constexpr int kMusicChannel = 0;
// Process-wide, as the mixer library's device is; set only once opening has succeeded and cleared
// by the destructor.
bool deviceOpen = false;

// Maps 0 … 1 onto the mixer's 0 … 128: 0.55 gives 70.4, rounded to 70. NaN fails the comparison
// and becomes silence instead of reaching lround.
int MixerVolume(float volume) {
    const float clamped = volume > 0 ? std::min(volume, 1.f) : 0.f;
    return static_cast<int>(std::lround(clamped * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    return Open(Options{}, error);
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(const Options& options, std::string& error) {
    if (deviceOpen) {
        error = "the audio device is open already";
        return nullptr;
    }
    [[maybe_unused]] DriverAllocations driverAllocations;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, options.bufferFrames) != 0) {
        error = std::string("the audio device did not open: ") + Mix_GetError();
        // Undo the subsystem start here, as no object exists yet whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_MasterVolume(MixerVolume(options.masterVolume));
    // At least two, so an effect channel remains beside the music; the count the mixer returns
    // sizes channels_.
    const int channels = Mix_AllocateChannels(std::max(options.channels, 2));
    Mix_ReserveChannels(1);  // the music stream's; effects never take it
    int frequency = 0, deviceChannels = 0;
    Uint16 format = 0;
    // The device may run at another rate or layout than requested, so the description reports what
    // it really has.
    Mix_QuerySpec(&frequency, &format, &deviceChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    deviceOpen = true;
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(
        channels, std::to_string(frequency) + " Hz, " + std::to_string(deviceChannels) + " channels, " +
                      std::to_string(channels) + " voices on " + (driver ? driver : "?")));
}

MixerAudioBackend::MixerAudioBackend(int channels, std::string description)
    : channels_(static_cast<size_t>(channels)), description_(std::move(description)) {}

MixerAudioBackend::~MixerAudioBackend() {
    if (&AudioBackend::Current() == this) AudioBackend::Install(nullptr);
    Mix_HaltChannel(-1);  // nothing may read a chunk after it is freed
    // Frees only the chunk headers: the samples belong to converted.bytes, which go with the map
    // after this body.
    for (auto& [key, converted] : converted_) Mix_FreeChunk(converted.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

AudioVoice MixerAudioBackend::Play(const AudioClip& clip, bool loop, float volume, AudioOutput output) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    if (output == AudioOutput::MusicStream) {
        // One piece of music at a time; Start overwrites the slot, so the former voice number no
        // longer finds a channel.
        Mix_HaltChannel(kMusicChannel);
        return Start(chunk, clip, kMusicChannel, loop, false, volume);
    }
    const int channel = FreeChannel();
    // Voice 0 when the whole pool is busy with sounds that are not one-shots, since those are
    // never displaced.
    return channel < 0 ? 0 : Start(chunk, clip, channel, loop, false, volume);
}

AudioVoice MixerAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const int channel = FreeChannel();
    return channel < 0 ? 0 : Start(chunk, clip, channel, false, true, volume);
}

void MixerAudioBackend::Stop(AudioVoice voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_[static_cast<size_t>(channel)] = Channel{};
}

void MixerAudioBackend::Pause(AudioVoice voice) {
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_Pause(channel);
}

void MixerAudioBackend::Resume(AudioVoice voice) {
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_Resume(channel);
}

void MixerAudioBackend::SetVolume(AudioVoice voice, float volume) {
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

bool MixerAudioBackend::IsSounding(AudioVoice voice) const {
    return ChannelOf(voice) >= 0;
}

bool MixerAudioBackend::IsPaused(AudioVoice voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Paused(channel) != 0;
}

std::vector<std::string> MixerAudioBackend::SoundingClips() const {
    std::vector<std::string> names;
    for (size_t c = 0; c < channels_.size(); ++c) {
        if (channels_[c].voice == 0 || !Mix_Playing(static_cast<int>(c))) continue;
        const bool music = static_cast<int>(c) == kMusicChannel;
        names.push_back(music ? "music " + channels_[c].clip : channels_[c].clip);
    }
    return names;
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    const AudioSamples* samples = clip.samples.get();
    if (!samples || samples->data.empty() || samples->channels < 1 || samples->frequency < 1) return nullptr;
    // Keyed by buffer address, so clips that share samples share a chunk; the stored source keeps
    // that address from being reused.
    if (auto found = converted_.find(samples); found != converted_.end()) return found->second.chunk;

    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(samples->channels), samples->frequency,
                          format, static_cast<Uint8>(channels), frequency) < 0) {
        return nullptr;
    }
    const size_t bytes = samples->data.size() * sizeof(float);
    // SDL counts bytes in an int and converts in place, so the buffer needs len_mult times the
    // input: 1000 bytes with a multiplier of 4 take 4000.
    if (bytes > static_cast<size_t>(INT32_MAX / std::max(cvt.len_mult, 1))) return nullptr;
    Converted converted;
    converted.source = clip.samples;
    converted.bytes.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.bytes.data(), samples->data.data(), bytes);
    Uint32 length = static_cast<Uint32>(bytes);
    if (cvt.needed) {
        cvt.buf = converted.bytes.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        length = static_cast<Uint32>(cvt.len_cvt);
    }
    // Shrinking keeps the vector's storage, and so does moving it into the map, so the pointer
    // handed to the chunk stays valid.
    converted.bytes.resize(length);
    converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), length);
    if (!converted.chunk) return nullptr;
    return converted_.emplace(samples, std::move(converted)).first->second.chunk;
}

AudioVoice MixerAudioBackend::Start(Mix_Chunk* chunk, const AudioClip& clip, int channel, bool loop,
                                    bool oneShot, float volume) {
    // A channel keeps the volume of its last sound, so the new one is set before playback starts.
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    if (++lastVoice_ == 0) ++lastVoice_;  // 0 means "no voice"
    // starts_ gives FreeChannel the age of a sound independently of voice numbers, which can wrap.
    channels_[static_cast<size_t>(channel)] = Channel{lastVoice_, clip.name, oneShot, ++starts_};
    return lastVoice_;
}

int MixerAudioBackend::FreeChannel() {
    int oldest = -1;
    for (int c = 1; c < static_cast<int>(channels_.size()); ++c) {
        const Channel& channel = channels_[static_cast<size_t>(c)];
        if (!Mix_Playing(c)) return c;
        // With all channels busy and one-shots on 2 and 3 started as 9 and 5, channel 3 is halted
        // and returned.
        if (channel.oneShot &&
            (oldest < 0 || channel.started < channels_[static_cast<size_t>(oldest)].started)) {
            oldest = c;
        }
    }
    // All busy: a new effect matters more than the oldest one-shot's tail.
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
}

int MixerAudioBackend::ChannelOf(AudioVoice voice) const {
    if (voice == 0) return -1;
    for (size_t c = 0; c < channels_.size(); ++c) {
        // Mix_Playing also counts paused channels, so a held voice can still be found by Resume
        // and Stop.
        if (channels_[c].voice == voice) return Mix_Playing(static_cast<int>(c)) ? static_cast<int>(c) : -1;
    }
    return -1;
}

}  // namespace sf
