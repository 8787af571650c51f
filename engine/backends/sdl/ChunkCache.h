#pragma once
// Sound effects as the mixer plays them: decoded to the device's rate and format, and resampled
// for each pitch they are played at, kept by file and pitch for as long as the device is open.
//
// prepare() has one decoded on the decoding threads, ahead of its first play (a scene asks for
// every effect it can play while it is built, as it does for its pictures): an MP3 decoded whole
// on the game thread took up to 2 ms, and resampling for a pitch up to 0.7 ms. get() hands out a
// ready chunk; one still waiting for a worker is made here, and one a worker is on is waited for
// briefly (the workers give way to every other thread, so a busy machine may not run them) and
// then made here too. A file that cannot be played is logged when it is first played, as before.
#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace frost {

class ChunkCache {
public:
    ChunkCache() = default;
    ~ChunkCache() { close(); }
    ChunkCache(const ChunkCache&) = delete;
    ChunkCache& operator=(const ChunkCache&) = delete;

    // The device's sample rate, format and channels, once it is open.
    void open(int rate, Uint16 format, int channels);
    // Waits for the decodings under way (the mixer's decoders must not go while one runs) and
    // frees every chunk; the device closes after.
    void close();

    // Decodes (and resamples) the effect on a decoding thread, if it is not cached or on its way.
    void prepare(const std::string& path, float pitch);
    // The chunk to play; nullptr (logged the first time) when the file cannot be played.
    Mix_Chunk* get(const std::string& path, float pitch);
    // Frees the chunks neither prepared nor played since `frame` (Director::frameCount()), but
    // for those `sounding` says a channel plays and those a decoding thread may still read; how
    // many. Sounds are kept as the mix wants them (floats), about 11 MB for every effect of the
    // game: only the scene's own stay.
    template <typename Sounding>
    int releaseUnusedSince(unsigned long long frame, Sounding sounding);

    // The pitch a chunk is kept at: as asked, within what resampling does well.
    static float playedPitch(float pitch);

    // For tests and benches.
    std::size_t size() const { return entries_.size(); }
    // Bytes of samples in the chunks held now.
    std::size_t bytes() const;
    const Mix_Chunk* find(const std::string& path, float pitch) const;
    bool ready(const std::string& path, float pitch) const;
    struct Counts {
        long ahead = 0;   // chunks a decoding thread made
        long here = 0;    // chunks made on the game thread at their first play
        long waited = 0;  // first plays that waited for a decoding thread
    };
    const Counts& counts() const { return counts_; }

private:
    struct Device {
        int rate = 0, channels = 0;
        Uint16 format = 0;
    };
    struct Made {
        Mix_Chunk* chunk = nullptr;
        std::string error;  // why there is no chunk
    };
    struct Entry {
        // Queued for a worker; Working (a worker took it); Published (the worker's chunk is in
        // `worker`); Mine (the game thread makes it, or gave up on the worker); Done (`chunk`).
        enum State { Queued, Working, Published, Mine, Done };
        std::atomic<int> state{Mine};
        Made worker;                 // written by the worker while Working, read once Published
        Mix_Chunk* chunk = nullptr;  // Done: what get() hands out
        std::string path;            // both set before any worker sees the entry
        int pitchKey = 1000;
        unsigned long long used = 0;  // the frame it was last prepared or played in (game thread)
    };
    using Key = std::pair<std::string, int>;  // path, pitch in thousandths
    static Key keyOf(const std::string& path, float pitch);
    static Made make(const Device& device, const std::string& path, int pitchKey, const Mix_Chunk* base);
    // Takes an entry to Done: its chunk made here, or a worker's.
    Mix_Chunk* settle(Entry& e);

    Device device_;
    bool open_ = false;
    std::map<Key, std::shared_ptr<Entry>> entries_;  // game thread only
    // Decodings at work on the decoding threads; close() waits for them.
    std::shared_ptr<std::atomic<int>> inFlight_ = std::make_shared<std::atomic<int>>(0);
    Counts counts_;
};

template <typename Sounding>
int ChunkCache::releaseUnusedSince(unsigned long long frame, Sounding sounding) {
    // A file whose pitches are still being made keeps its own chunk: a worker reads it.
    std::map<std::string, bool> reading;
    for (const auto& entry : entries_) {
        const int s = entry.second->state.load();
        if (s == Entry::Queued || s == Entry::Working) reading[entry.first.first] = true;
    }
    int freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = *it->second;
        const int s = e.state.load();
        Mix_Chunk* c = s == Entry::Done ? e.chunk : s == Entry::Published ? e.worker.chunk : nullptr;
        const bool done = s == Entry::Done || s == Entry::Published;
        if (!done || e.used >= frame || reading.count(e.path) || (c && sounding(c))) {
            ++it;
            continue;
        }
        if (c) Mix_FreeChunk(c);
        it = entries_.erase(it);
        ++freed;
    }
    return freed;
}

}  // namespace frost
