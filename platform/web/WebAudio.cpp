#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// The JavaScript side keeps everything in Module.snowbusAudio: the context, the decoded buffers
// (by path, decoded on first use from the preloaded file system) and the sounding voices.
EM_JS(void, js_audio_init, (int voices), {
    var AC = window.AudioContext || window.webkitAudioContext;
    var a = { ctx: null, buffers: {}, voices: [], music: null, musicGain: null, musicVolume: 1,
              maxVoices: voices, plays: 0, unlocked: false, holds: 0 };
    Module.snowbusAudio = a;
    if (!AC) { console.log("no Web Audio: the game is silent"); return; }
    a.ctx = new AC();
    a.musicGain = a.ctx.createGain();
    a.musicGain.connect(a.ctx.destination);
    // Running only once a gesture unlocked it and while nothing holds it.
    a.apply = function() {
        if (a.holds) {
            if (a.ctx.state === "running") a.ctx.suspend();
        } else if (a.unlocked && a.ctx.state !== "running") {
            a.ctx.resume();
        }
    };
    a.unlock = function() { a.unlocked = true; a.apply(); };
    a.hold = function(why, on) { a.holds = on ? (a.holds | why) : (a.holds & ~why); a.apply(); };
    a.buffer = function(path) {
        if (!(path in a.buffers)) {
            var entry = { ready: null, waiting: [] };
            a.buffers[path] = entry;
            var bytes;
            try { bytes = FS.readFile(path); } catch (e) { console.log("cannot read " + path); entry.ready = false; return entry; }
            var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
            a.ctx.decodeAudioData(copy, function(b) {
                entry.ready = b;
                entry.waiting.forEach(function(f) { f(b); });
                entry.waiting = [];
            }, function() { console.log("cannot decode " + path); entry.ready = false; entry.waiting = []; });
        }
        return a.buffers[path];
    };
    // Calls f with the decoded buffer now, or once it is decoded.
    a.withBuffer = function(path, f) {
        var e = a.buffer(path);
        if (e.ready) f(e.ready); else if (e.ready === null) e.waiting.push(f);
    };
    a.stopVoice = function(v) {
        v.stopped = true;
        if (v.src) { try { v.src.stop(); } catch (e) {} v.src.disconnect(); }
        var i = a.voices.indexOf(v);
        if (i >= 0) a.voices.splice(i, 1);
    };
});

EM_JS(void, js_audio_hold, (int why, int on), {
    var a = Module.snowbusAudio;
    if (a && a.ctx) a.hold(why, on);
});

EM_JS(void, js_audio_effect, (int id, const char* pathPtr, int loop, float pitch, float pan, float gain), {
    var a = Module.snowbusAudio;
    if (!a || !a.ctx) return;
    var path = UTF8ToString(pathPtr);
    if (a.voices.length >= a.maxVoices) {
        var victim = a.voices.find(function(v) { return v.loop; }) || a.voices[0];
        a.stopVoice(victim);
    }
    var v = { id: id, loop: !!loop, src: null, stopped: false };
    a.voices.push(v);
    a.withBuffer(path, function(buffer) {
        if (v.stopped) return;
        var src = a.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = !!loop;
        src.playbackRate.value = pitch;
        var g = a.ctx.createGain();
        g.gain.value = gain;
        var out = g;
        if (a.ctx.createStereoPanner) {
            var p = a.ctx.createStereoPanner();
            p.pan.value = pan;
            src.connect(p);
            p.connect(g);
        } else {
            src.connect(g);
        }
        g.connect(a.ctx.destination);
        src.onended = function() { if (!v.stopped) a.stopVoice(v); };
        v.src = src;
        src.start();
        a.plays++;
    });
});

EM_JS(void, js_audio_stop_effect, (int id), {
    var a = Module.snowbusAudio;
    if (!a) return;
    var v = a.voices.find(function(x) { return x.id === id; });
    if (v) a.stopVoice(v);
});

EM_JS(void, js_audio_stop_all, (), {
    var a = Module.snowbusAudio;
    if (!a) return;
    a.voices.slice().forEach(a.stopVoice);
});

EM_JS(void, js_audio_music, (const char* pathPtr, int loop), {
    var a = Module.snowbusAudio;
    if (!a || !a.ctx) return;
    var path = UTF8ToString(pathPtr);
    if (a.music) a.stopVoice(a.music);
    var v = { id: -1, loop: !!loop, src: null, stopped: false };
    a.music = v;
    a.withBuffer(path, function(buffer) {
        if (v.stopped) return;
        var src = a.ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = !!loop;
        src.connect(a.musicGain);
        v.src = src;
        src.start();
    });
});

EM_JS(void, js_audio_stop_music, (), {
    var a = Module.snowbusAudio;
    if (a && a.music) { a.stopVoice(a.music); a.music = null; }
});

EM_JS(void, js_audio_music_volume, (float v), {
    var a = Module.snowbusAudio;
    if (!a || !a.ctx) return;
    a.musicVolume = v;
    a.musicGain.gain.value = v;
});

namespace web {

WebAudio::WebAudio() { js_audio_init(kVoices); }

void WebAudio::hold(Reason why, bool on) { js_audio_hold(static_cast<int>(why), on ? 1 : 0); }

// Restarting the same file plays it from the start, as on the desktop.
void WebAudio::playMusic(const std::string& path, bool loop) { js_audio_music(path.c_str(), loop ? 1 : 0); }

void WebAudio::stopMusic(bool) { js_audio_stop_music(); }

void WebAudio::setMusicVolume(float v) { js_audio_music_volume(std::clamp(v, 0.0f, 1.0f)); }

int WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) pitch = 1.0f;
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    const int id = nextId_++;
    js_audio_effect(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain);
    return id;
}

void WebAudio::stopEffect(int id) { js_audio_stop_effect(id); }

void WebAudio::stopAllEffects() { js_audio_stop_all(); }

}  // namespace web
