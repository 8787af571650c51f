#pragma once
// Gets pictures ready before they are first drawn: decoded on worker threads, then handed to the
// renderer a few a frame on the game thread, so no frame that must show on time decodes or
// uploads a whole scene's pictures.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "frost/image.h"

namespace frost {

class DrawList;
class Renderer;
class Texture;

class Preloader {
public:
    Preloader() = default;
    ~Preloader();
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    // The texture will be drawn soon: decode it (in the background) and upload it. Held until
    // it is uploaded. Nothing to do without a renderer, or when the renderer has it already.
    void want(Texture* tex, Renderer* renderer);
    // Once a frame: takes in what the workers decoded and uploads for at most `budgetSeconds`
    // or about `budgetPixels` (at least one texture, so the work always moves on).
    void step(Renderer* renderer, double budgetSeconds, long budgetPixels);
    // Before drawing: every texture of the list still on its way is made ready now, waiting for
    // its worker (or decoding it here) if need be.
    void finish(Renderer* renderer, const DrawList& list);
    // Everything at once (the first scene, shown in the same frame it is built).
    void finishAll(Renderer* renderer);
    // Hands the work wanted this frame to the decoding threads; called once a frame, after
    // drawing, so they start while the game thread waits for the next frame rather than
    // interrupt it once per picture while a scene is being built.
    void flush();
    // Asks a decoding thread to give freed memory back to the system (off the game thread).
    void trimMemory();
    // Forgets all pending work (the renderer went away, or a reset).
    void clear();
    std::size_t pending() const { return jobs_.size(); }
    // Whether a decoding thread is at work or has work it may start now.
    bool decodersBusy();
    // Whether the texture is still being decoded or waiting for its upload. Drawing it now
    // would upload it inside the frame, past the frame's budget.
    bool onItsWay(const Texture* tex) const;

    // How pictures are decoded (loadPng; tests give a decoder they can hold up). Set before
    // the first want().
    using Decoder = std::function<bool(const std::string& path, Image& out, std::string* why)>;
    void setDecoder(Decoder decoder) { decode_ = std::move(decoder); }
    // Where there are no decoding threads, a host may decode in the background instead (not
    // owned; nullptr: the game thread decodes each picture when its turn comes).
    void setBackgroundDecoder(PictureDecoder* decoder) { background_ = decoder; }
    // How long the game thread waits for a decoding thread that is on a picture it needs now
    // before it decodes the picture itself.
    static constexpr std::chrono::milliseconds kWorkerGrace{8};

private:
    struct Job {
        enum State { Queued, Decoding, Decoded, Ready } state = Queued;
        std::string path;  // empty: nothing to decode (placeholder, pixels in memory)
        Image img;
        bool ok = false;
        std::string why;
        int rowsDone = 0;  // rows of the picture the renderer has (a big one goes up in parts)
        // The game thread no longer wants the worker's result (it decoded the picture itself,
        // or cleared the work): the worker throws it away.
        bool dropped = false;
    };
    using JobPtr = std::shared_ptr<Job>;  // a worker holds its job until it is done with it
    void startWorkers();
    void work();
    // Waits for (or does) the decoding of one job; the texture has its pixels afterwards.
    void complete(Texture* tex, Job& job);
    // Decodes the job on the game thread (lock held on entry and on return).
    void decodeHere(Job& job, std::unique_lock<std::mutex>& lock);
    void uploadOne(Texture* tex, Renderer* renderer);
    // Uploads the next `rows` rows of a picture (finishing the job with its last row); the
    // pixels that took.
    long uploadPart(Texture* tex, Renderer* renderer, int rows);
    static constexpr int kMinRows = 32;

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::pair<Texture*, JobPtr>> queue_;  // decoding still to start
    std::vector<std::pair<Texture*, JobPtr>> staged_;  // wanted this frame, not handed over yet
    bool stopping_ = false;
    bool trim_ = false;
    // Bytes of decoded pixels not yet taken by the game thread. The workers stop decoding ahead
    // past kMaxWaitingBytes, so a scene's pictures do not all sit in memory at once beside
    // their uploaded copies.
    std::size_t waitingBytes_ = 0;
    int decodingNow_ = 0;  // workers inside decode_()
    static constexpr std::size_t kMaxWaitingBytes = 3 * 4 * 1024 * 768;
    std::vector<std::thread> workers_;
    // Main thread only, but for Job fields the workers touch under the mutex.
    std::unordered_map<Texture*, JobPtr> jobs_;
    std::vector<Texture*> order_;  // in the order wanted, so uploads follow it
    double secondsPerPixel_ = 0;   // what uploads have been taking, for the frame's time budget
    Decoder decode_ = loadPng;
    PictureDecoder* background_ = nullptr;
    bool inBackground() const;
};

}  // namespace frost
