#include "sdl/ChunkCache.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

#include "frost/director.h"
#include "frost/log.h"

namespace frost {

namespace {

constexpr int kBasePitch = 1000;
// How long a first play waits for the decoding thread on its chunk before it makes it itself.
constexpr std::chrono::milliseconds kWorkerGrace{8};

// SDL's own converter filters well but slowly (3.5 ms for half a second of sound at pitch 0.3).
// For the device's usual 16-bit or float samples, straight-line interpolation between neighbours
// when slowing down, and the mean of the samples passed over when speeding up (so high pitches do
// not alias), take a fraction of that.
template <typename Sample>
Sample* resampleLinear(const Sample* in, std::size_t frames, int ch, double step, std::size_t outFrames) {
    using Acc = std::conditional_t<std::is_same_v<Sample, float>, double, std::int64_t>;
    auto* out = static_cast<Sample*>(SDL_malloc(outFrames * ch * sizeof(Sample)));
    if (!out) return nullptr;
    // Source positions in 16.16 fixed point.
    const auto delta = static_cast<std::uint64_t>(step * 65536.0 + 0.5);
    std::uint64_t at = 0;
    for (std::size_t j = 0; j < outFrames; ++j, at += delta) {
        const std::size_t i = std::min(frames - 1, static_cast<std::size_t>(at >> 16));
        Sample* o = out + j * ch;
        if (delta <= 65536) {
            const auto frac = static_cast<std::int32_t>(at & 0xffff);
            const Sample* a = in + i * ch;
            const Sample* b = in + std::min(i + 1, frames - 1) * ch;
            for (int c = 0; c < ch; ++c) {
                if constexpr (std::is_same_v<Sample, float>)
                    o[c] = a[c] + (b[c] - a[c]) * (frac / 65536.0f);
                else
                    o[c] = static_cast<Sample>(a[c] + ((static_cast<Acc>(b[c] - a[c]) * frac) >> 16));
            }
        } else {
            const std::size_t end = std::min(frames, std::max(i + 1, static_cast<std::size_t>((at + delta) >> 16)));
            const auto n = static_cast<std::int32_t>(end - i);
            for (int c = 0; c < ch; ++c) {
                Acc sum = 0;
                for (std::size_t k = i; k < end; ++k) sum += in[k * ch + c];
                o[c] = static_cast<Sample>(sum / n);
            }
        }
    }
    return out;
}

Mix_Chunk* resampledFast(const Mix_Chunk* base, double step, Uint16 format, int channels) {
    const int ch = std::max(1, channels);
    const std::size_t size = format == AUDIO_F32SYS ? sizeof(float) : sizeof(Sint16);
    const std::size_t frames = base->alen / (size * ch);
    const auto outFrames = static_cast<std::size_t>(frames / step);
    if (frames == 0 || outFrames == 0) return nullptr;
    void* out = format == AUDIO_F32SYS
                    ? static_cast<void*>(resampleLinear(reinterpret_cast<const float*>(base->abuf), frames, ch, step, outFrames))
                    : static_cast<void*>(resampleLinear(reinterpret_cast<const Sint16*>(base->abuf), frames, ch, step, outFrames));
    if (!out) return nullptr;
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(static_cast<Uint8*>(out), static_cast<Uint32>(outFrames * ch * size));
    if (!chunk) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the buffer too
    return chunk;
}

// Any other sample format: SDL's converter, from rate*step to the device's rate.
Mix_Chunk* resampledBySdl(const Mix_Chunk* base, double step, int rate, Uint16 format, int channels) {
    Mix_Chunk* chunk = nullptr;
    SDL_AudioCVT cvt;
    int from = std::max(1, static_cast<int>(std::lround(rate * step)));
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), from, format, static_cast<Uint8>(channels), rate) < 0)
        return nullptr;
    cvt.len = static_cast<int>(base->alen);
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(cvt.len) * cvt.len_mult));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, base->abuf, base->alen);
    if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
        chunk = Mix_QuickLoad_RAW(cvt.buf, static_cast<Uint32>(cvt.len_cvt));
        if (chunk) {
            chunk->allocated = 1;
            cvt.buf = nullptr;
        }
    }
    SDL_free(cvt.buf);
    return chunk;
}

}  // namespace

float ChunkCache::playedPitch(float pitch) {
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) pitch = 1.0f;
    return std::clamp(pitch, 0.25f, 4.0f);
}

ChunkCache::Key ChunkCache::keyOf(const std::string& path, float pitch) {
    return {path, static_cast<int>(std::lround(playedPitch(pitch) * 1000.0f))};
}

void ChunkCache::open(int rate, Uint16 format, int channels) {
    device_ = {rate, channels, format};
    open_ = true;
}

void ChunkCache::close() {
    // Decodings not started are given up (the mixer's decoders must not go while one runs); those
    // under way are waited for, at the end of the game, not in a frame.
    for (auto& entry : entries_) {
        int queued = Entry::Queued;
        entry.second->state.compare_exchange_strong(queued, Entry::Mine);
    }
    while (*inFlight_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& entry : entries_) {
        Entry& e = *entry.second;
        const int s = e.state.load();
        Mix_Chunk* c = s == Entry::Done ? e.chunk : s == Entry::Published ? e.worker.chunk : nullptr;
        if (c) Mix_FreeChunk(c);
    }
    entries_.clear();
    open_ = false;
}

// On any thread: the chunk for a file at a pitch, from a base chunk when there is one ready.
ChunkCache::Made ChunkCache::make(const Device& device, const std::string& path, int pitchKey, const Mix_Chunk* base) {
    Made m;
    Mix_Chunk* own = nullptr;
    if (pitchKey == kBasePitch || !base) {
        own = Mix_LoadWAV(path.c_str());
        if (!own) {
            m.error = std::string("cannot play effect ") + path + ": " + Mix_GetError();
            return m;
        }
        if (pitchKey == kBasePitch) {
            m.chunk = own;
            return m;
        }
        base = own;
    }
    // Played at pitch p, a sound recorded at rate*p is heard p times higher and faster.
    const double step = pitchKey / 1000.0;
    m.chunk = device.format == AUDIO_S16SYS || device.format == AUDIO_F32SYS
                  ? resampledFast(base, step, device.format, device.channels)
                                            : resampledBySdl(base, step, device.rate, device.format, device.channels);
    if (!m.chunk) m.error = std::string("cannot change the pitch of ") + path + ": " + SDL_GetError();
    if (own) Mix_FreeChunk(own);
    return m;
}

void ChunkCache::prepare(const std::string& path, float pitch) {
    if (!open_) return;
    const Key key = keyOf(path, pitch);
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second->used = Director::instance().frameCount();
        return;
    }
    // A pitch is made from the file's own chunk: that is wanted too, and first.
    std::shared_ptr<Entry> base;
    if (key.second != kBasePitch) {
        prepare(path, 1.0f);
        base = entries_[keyOf(path, 1.0f)];
    }
    auto e = std::make_shared<Entry>();
    e->state = Entry::Queued;
    e->path = path;
    e->pitchKey = key.second;
    e->used = Director::instance().frameCount();
    entries_[key] = e;
    Director::instance().runInBackground([e, base, device = device_, inFlight = inFlight_] {
        // Counted before it is taken, so that close() either sees it at work or finds it given up.
        ++*inFlight;
        int queued = Entry::Queued;
        if (e->state.compare_exchange_strong(queued, Entry::Working)) {
            const Mix_Chunk* b = nullptr;
            if (base) {
                const int s = base->state.load();
                b = s == Entry::Done ? base->chunk : s == Entry::Published ? base->worker.chunk : nullptr;
            }
            e->worker = make(device, e->path, e->pitchKey, b);
            int working = Entry::Working;
            // Not wanted any more (the game thread made its own meanwhile): thrown away.
            if (!e->state.compare_exchange_strong(working, Entry::Published) && e->worker.chunk)
                Mix_FreeChunk(e->worker.chunk);
        }
        --*inFlight;
    });
}

Mix_Chunk* ChunkCache::settle(Entry& e) {
    Made m;
    if (e.state.load() == Entry::Published) {
        m = std::move(e.worker);
        ++counts_.ahead;
    } else {
        const Mix_Chunk* base = e.pitchKey != kBasePitch ? get(e.path, 1.0f) : nullptr;
        // The file itself failed: already logged.
        if (e.pitchKey != kBasePitch && !base) {
            e.state = Entry::Done;
            return nullptr;
        }
        m = make(device_, e.path, e.pitchKey, base);
        ++counts_.here;
    }
    if (!m.chunk) log("%s", m.error.c_str());
    e.chunk = m.chunk;
    e.state = Entry::Done;
    return e.chunk;
}

Mix_Chunk* ChunkCache::get(const std::string& path, float pitch) {
    if (!open_) return nullptr;
    const Key key = keyOf(path, pitch);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        auto e = std::make_shared<Entry>();
        e->path = path;
        e->pitchKey = key.second;
        it = entries_.emplace(key, std::move(e)).first;
    }
    Entry& e = *it->second;
    e.used = Director::instance().frameCount();
    int s = e.state.load();
    if (s == Entry::Done) return e.chunk;
    // Still waiting for a worker: made here, and the worker skips it (unless it took it just now).
    if (s == Entry::Queued && e.state.compare_exchange_strong(s, Entry::Mine)) return settle(e);
    if (s == Entry::Working) {
        ++counts_.waited;
        const auto until = std::chrono::steady_clock::now() + kWorkerGrace;
        while ((s = e.state.load()) == Entry::Working && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Still at it: made here, and the worker's thrown away when it comes.
        if (s == Entry::Working) e.state.compare_exchange_strong(s, Entry::Mine);
    }
    return settle(e);
}

const Mix_Chunk* ChunkCache::find(const std::string& path, float pitch) const {
    auto it = entries_.find(keyOf(path, pitch));
    return it != entries_.end() && it->second->state.load() == Entry::Done ? it->second->chunk : nullptr;
}

std::size_t ChunkCache::bytes() const {
    std::size_t n = 0;
    for (const auto& entry : entries_) {
        const Entry& e = *entry.second;
        const int s = e.state.load();
        const Mix_Chunk* c = s == Entry::Done ? e.chunk : s == Entry::Published ? e.worker.chunk : nullptr;
        if (c) n += c->alen;
    }
    return n;
}

bool ChunkCache::ready(const std::string& path, float pitch) const {
    auto it = entries_.find(keyOf(path, pitch));
    if (it == entries_.end()) return false;
    const int s = it->second->state.load();
    return s == Entry::Published || s == Entry::Done;
}

}  // namespace frost
