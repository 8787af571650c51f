#pragma once
// Gets pictures ready before they are first drawn: decoded on worker threads, then handed to the
// renderer a few a frame on the game thread, so no frame that must show on time decodes or
// uploads a whole scene's pictures. The same threads run other work handed to them (sounds
// decoded ahead) and free what the game thread lets go of.
//
// The decoding threads run in the idle scheduling class, so one of them may wait a long while for
// a core, and whatever it holds then waits with it. So the game thread never waits for a lock they
// take: a finished picture comes back through its job's atomic result, and new work goes to them
// under try_lock, left for the next frame when the lock is taken. Inside the lock there are only
// moves and flags (no allocation, no freeing); notifying comes after unlocking.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "frost/image.h"
#include "guarded.h"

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
    // Between frames: has the renderer make the copies that the next uploads fill, about
    // `pixels` of them (see Director::idle).
    void prepareCopies(Renderer* renderer, long pixels);
    // Hands the work wanted this frame to the decoding threads; called once a frame, after
    // drawing, so they start while the game thread waits for the next frame rather than
    // interrupt it once per picture while a scene is being built.
    void flush();
    // Asks a decoding thread to give freed memory back to the system (off the game thread).
    void trimMemory();
    // Runs `task` on a decoding thread after the next flush (at once, here, where there are no
    // such threads). It must not log, and must tell its own caller that it is done.
    void runInBackground(std::function<void()> task);
    // Frees decoded pixels on a decoding thread: giving big blocks back to the system takes the
    // address-space lock, which a frame must not wait for. While the decoding threads are so far
    // behind that kMaxTrashBytes wait for them, they are freed here instead.
    void discard(std::unique_ptr<Image> pixels);
    // A scene change's fade: of the pictures wanted since the last flush, those not in `drawnFirst`
    // (what the new scene draws when it first shows) wait until releaseHeldBack(), so that they
    // are not decoded and copied while the old scene's copies are still held. Needed before then
    // (drawn), one is decoded at once as any other.
    void holdBack(const std::vector<const Texture*>& drawnFirst);
    void releaseHeldBack();
    // One held back is wanted now (something shows it): it goes with the next flush.
    void wantedNow(const Texture* tex);
    std::size_t heldBack() const { return heldBack_.size(); }
    // Forgets all pending work (the renderer went away, or a reset).
    void clear();
    std::size_t pending() const { return jobs_.size(); }
    // Bytes of pixels waiting for a decoding thread to free them.
    std::size_t pixelsToFree() const { return trashBytes_; }
    // Bytes of pixels being decoded or decoded and not yet taken for upload.
    std::size_t pixelsWaiting() const { return waitingBytes_; }
    // Whether a decoding thread is at work or has work it may start now.
    bool decodersBusy() const;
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
    friend struct PreloaderProbe;  // tests: hold the workers' lock as a descheduled worker would
    struct Result {
        Image img;
        bool ok = false;
        std::string why;
        std::size_t counted = 0;  // what it counts in waitingBytes_ until the game thread takes it
    };
    struct Job {
        ~Job() {
            Result* r = result.load();
            if (r != taken()) delete r;
        }
        std::string path;  // empty: nothing to decode (placeholder, pixels in memory); set before hand-over
        std::size_t bytes = 0;  // its pixels' size, from its header; set before hand-over
        // Queued until a worker takes it (Claimed) or the game thread decodes it itself (Mine).
        enum State { Queued, Claimed, Mine };
        std::atomic<int> state{Queued};
        // The worker's result, published once; the game thread takes it (exchanging it for
        // kTaken), or gives up on it first so that the worker throws it away.
        std::atomic<Result*> result{nullptr};
        std::atomic<bool> dropped{false};  // the game thread no longer wants it
        // Game thread only.
        bool ready = false;  // the texture has its pixels
        int rowsDone = 0;   // rows of the picture the renderer has (a big one goes up in parts)
        std::size_t held = 0;  // decoded pixels taken from a worker, counted until uploaded
        bool heldBack = false;  // waits in heldBack_ (holdBack())
    };
    using JobPtr = std::shared_ptr<Job>;  // a worker holds its job until it is done with it
    static Result* taken();  // the mark of a result taken or given up by the game thread

    // What the game thread hands the decoding threads at once: its outbox is swapped into their
    // inbox (a move) when they have taken everything from the last one.
    struct Work {
        std::vector<JobPtr> pictures;
        std::size_t picturesTaken = 0;
        std::vector<std::function<void()>> tasks;
        std::size_t tasksTaken = 0;
        std::vector<std::unique_ptr<Image>> trash;
        bool trim = false;
        bool empty() const {
            return picturesTaken == pictures.size() && tasksTaken == tasks.size() && trash.empty() && !trim;
        }
    };

    void startWorkers();
    void work();
    // Whether a worker has something to do now, and whether what is left waits only for room.
    bool workFor() const REQUIRES(mutex_);
    void decodeOne(Job& job);
    // Waits for (or does) the decoding of one job; the texture has its pixels afterwards.
    void complete(Texture* tex, Job& job);
    // The worker's result if it is there, taking it (within kWorkerGrace when `wait`).
    Result* takeResult(Job& job, bool wait);
    void uploadOne(Texture* tex, Renderer* renderer);
    // Uploads the next `rows` rows of a picture (finishing the job with its last row); the
    // pixels that took.
    long uploadPart(Texture* tex, Renderer* renderer, int rows);
    bool decoded(const Job& job) const;
    // The job's pixels are uploaded (or given up): they no longer count against the workers' room.
    void letGo(Job& job);
    static constexpr int kMinRows = 32;

    Mutex mutex_;
    std::condition_variable_any wake_;  // work for the workers (waited on with mutex_)
    // Workers say a result is there; only the game thread waits on it, with a mutex of its own.
    std::condition_variable_any done_;
    std::mutex doneWait_;
    Work inbox_ GUARDED_BY(mutex_);
    bool stopping_ GUARDED_BY(mutex_) = false;
    // Bytes of pixels being decoded, or decoded and not yet uploaded. A worker starts the next
    // picture only while they and the pixels waiting to be freed stay within kMaxWaitingBytes (or
    // there are none), so a scene's pictures do not all sit in memory at once beside their
    // uploaded copies and the old scene's: at a scene change, decoding is what the peak of the
    // run's memory is made of.
    std::atomic<std::size_t> waitingBytes_{0};
    std::atomic<std::size_t> picturesQueued_{0};  // handed over, not taken by a worker
    std::atomic<std::size_t> tasksQueued_{0};
    std::atomic<int> decodingNow_{0};             // workers at work
    // Bytes of pixels handed to the workers to free and not freed yet; at most kMaxTrashBytes.
    std::atomic<std::size_t> trashBytes_{0};
    static constexpr std::size_t kMaxTrashBytes = 2 * 4 * 1024 * 1024;
    // Room for one atlas page being decoded beside another one going up, or two being decoded.
    // With room for one page at a time (5 MB) the peak was 2 MB lower, but a picture the wrapping
    // table shows as it fades in came two frames late.
    static constexpr std::size_t kMaxWaitingBytes = 9 * 1024 * 1024;
    // A picture being decoded takes its pixels and its file for a while: the palette pictures the
    // build ships are decoded in their own buffer, and their files are a few hundredths of their
    // pixels (other kinds take twice their pixels, but none is shipped).
    static std::size_t decodingCost(const Job& job) { return job.bytes + job.bytes / 8; }
    bool roomFor(const Job& job) const {
        const std::size_t now = waitingBytes_ + trashBytes_;
        return now == 0 || now + decodingCost(job) <= kMaxWaitingBytes;
    }
    std::vector<std::thread> workers_;

    // Game thread only.
    Work outbox_;  // wanted since the last flush
    std::vector<JobPtr> heldBack_;  // wanted, not handed over until releaseHeldBack()
    std::unordered_map<Texture*, JobPtr> jobs_;
    std::vector<Texture*> order_;  // in the order wanted, so uploads follow it
    double secondsPerPixel_ = 0;   // what uploads have been taking, for the frame's time budget
    Decoder decode_ = loadPng;
    PictureDecoder* background_ = nullptr;
    bool inBackground() const;
};

}  // namespace frost
