/*
 * Each override fills a fresh Call with its op name and the arguments it was given, then appends
 * it to calls, which so keeps them in the order they came. Fields an op does not set stay at their
 * defaults. No path is opened or checked, so any effect gets an id.
 */
#include "headless/HeadlessAudio.h"

namespace frost {

void HeadlessAudio::playMusic(const std::string& path, bool loop) {
    Call c;
    c.op = "playMusic";
    c.path = path;
    c.loop = loop;
    calls.push_back(c);
}

void HeadlessAudio::stopMusic(bool releaseData) {
    Call c;
    c.op = "stopMusic";
    c.release = releaseData;
    calls.push_back(c);
}

void HeadlessAudio::setMusicVolume(float v) {
    Call c;
    c.op = "musicVolume";
    c.value = v;
    calls.push_back(c);
}

int HeadlessAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Call c;
    c.op = "playEffect";
    c.path = path;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    // Ids count up from 1, so the first two plays return 1 and 2 and a later stopEffect can be
    // matched to its play.
    c.id = nextId_++;
    calls.push_back(c);
    return c.id;
}

void HeadlessAudio::stopEffect(int id) {
    Call c;
    c.op = "stopEffect";
    c.id = id;
    calls.push_back(c);
}

void HeadlessAudio::stopAllEffects() {
    Call c;
    c.op = "stopAllEffects";
    calls.push_back(c);
}

void HeadlessAudio::setEffectGain(int id, float gain) {
    Call c;
    c.op = "effectGain";
    c.id = id;
    c.gain = gain;
    calls.push_back(c);
}

void HeadlessAudio::setMuted(bool muted) {
    Call c;
    c.op = "mute";
    c.value = muted ? 1.0f : 0.0f;
    calls.push_back(c);
}

}  // namespace frost
