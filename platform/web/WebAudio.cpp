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
    // Every sound goes into one output chain that keeps the sum from clipping: a fast compressor
    // set as a limiter at -1 dBFS (ratio 20, hard knee, so whatever stays under it is untouched),
    // a trim that takes back the make-up gain the compressor adds by itself, and a soft ceiling
    // just under full scale for the moment before the compressor has caught a sudden peak.
    // Made by a function so that a test can build the same chain on an offline context.
    a.makeOutput = function(ctx) {
        var threshold = -1, ratio = 20;
        var limiter = ctx.createDynamicsCompressor();
        limiter.threshold.value = threshold;
        limiter.knee.value = 0;
        limiter.ratio.value = ratio;
        limiter.attack.value = 0.001;
        limiter.release.value = 0.25;
        var trim = ctx.createGain();
        // The compressor's own make-up gain: (1 / its gain at full scale) ^ 0.6.
        var fullScaleGain = Math.pow(Math.pow(10, threshold / 20), 1 - 1 / ratio);
        trim.gain.value = Math.pow(fullScaleGain, 0.6);
        var ceiling = ctx.createWaveShaper();
        var n = 4097, curve = new Float32Array(n), knee = 0.9, top = 0.99;
        for (var i = 0; i < n; i++) {
            var x = i * 2 / (n - 1) - 1, m = Math.abs(x);
            var y = m <= knee ? m : knee + (top - knee) * Math.tanh((m - knee) / (top - knee));
            curve[i] = x < 0 ? -y : y;
        }
        ceiling.curve = curve;
        limiter.connect(trim);
        trim.connect(ceiling);
        ceiling.connect(ctx.destination);
        return limiter;
    };
    a.ctx = new AC();
    a.output = a.makeOutput(a.ctx);
    a.musicGain = a.ctx.createGain();
    a.musicGain.connect(a.output);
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
        g.gain.value = v.gainValue === undefined ? gain : v.gainValue;
        var out = g;
        if (a.ctx.createStereoPanner) {
            var p = a.ctx.createStereoPanner();
            p.pan.value = pan;
            src.connect(p);
            p.connect(g);
        } else {
            src.connect(g);
        }
        g.connect(a.output);
        v.gain = g;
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

EM_JS(void, js_audio_effect_gain, (int id, float gain), {
    var a = Module.snowbusAudio;
    if (!a) return;
    var v = a.voices.find(function(x) { return x.id === id; });
    if (!v) return;
    v.gainValue = gain;
    if (v.gain) v.gain.gain.value = gain;
});

// A voice still waiting for its buffer counts as playing.
EM_JS(int, js_audio_effect_playing, (int id), {
    var a = Module.snowbusAudio;
    return a && a.voices.some(function(x) { return x.id === id; }) ? 1 : 0;
});

// Walks a copy of the list, because stopVoice removes entries from the original. Music is not in
// it and keeps playing.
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
        // Another track may have taken over, or the music been stopped, while this file was
        // decoding.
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
    // The negated comparison catches NaN along with zero and negative values; infinity needs its
    // own test. Both fall back to normal speed, and the rest is held between a quarter and four
    // times that.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) pitch = 1.0f;
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    // The id is handed out even if nothing can sound, and an id whose voice is gone is ignored by
    // stopEffect.
    const int id = nextId_++;
    js_audio_effect(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain);
    return id;
}

void WebAudio::stopEffect(int id) { js_audio_stop_effect(id); }

void WebAudio::stopAllEffects() { js_audio_stop_all(); }

void WebAudio::setEffectGain(int id, float gain) {
    js_audio_effect_gain(id, std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f);
}

bool WebAudio::isEffectPlaying(int id) const { return js_audio_effect_playing(id) != 0; }

}  // namespace web
