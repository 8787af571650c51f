#include "preloader.h"

#include <algorithm>
#include <chrono>

#include "frost/draw.h"
#include "frost/files.h"
#include "frost/texture.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace frost {

namespace {
// A browser build without threads decodes on the game thread, within the frame's budget.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

// Decoding must never hold up a frame. Where the GL driver draws on the CPU (Mesa's llvmpipe,
// a thread per core), a driver thread waking behind a decoder waits for it, and the whole
// present with it: over a play-through that made presents of 4 ms take 10 - 18 ms. Idle-class
// threads give way at once to any other thread.
void giveWayToOtherThreads() {
#if defined(__linux__)
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
}

// How long a worker waiting only for room sleeps before it looks again: the game thread makes
// room without the lock, so its notice may come just before the worker starts waiting.
constexpr std::chrono::milliseconds kRoomCheck{20};
}  // namespace

Preloader::Result* Preloader::taken() {
    static Result mark;
    return &mark;
}

Preloader::~Preloader() {
    clear();
    {
        MutexLock lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void Preloader::startWorkers() {
    if (!kThreads || !workers_.empty()) return;
#if defined(__GLIBC__)
    // Decoded pictures are big, short-lived blocks, freed once uploaded. glibc raises its mmap
    // threshold after the first such free and from then on keeps them in the heap, where freed
    // ones stay resident (about 20 MB over a play-through). A fixed threshold keeps every
    // block of 256 KB or more mapped on its own, so freeing it gives the memory back at once.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Two, leaving a core to the game thread; decoding is all they do. Every buffer they decode
    // into is new memory, and mapping or faulting it in takes the address-space lock the game
    // thread needs to make a texture, so each one more makes the game thread wait more often:
    // over a play-through in Mesa's software GL, with three, uploads waited 8 or 9 times (up to
    // 6 ms); with two, 0 to 3 times (up to 4 ms). Two still have every scene ready in time.
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned n = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 2u);
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

bool Preloader::workFor() const {
    return !inbox_.trash.empty() || inbox_.trim || inbox_.tasksTaken < inbox_.tasks.size() ||
           (inbox_.picturesTaken < inbox_.pictures.size() && roomFor(*inbox_.pictures[inbox_.picturesTaken]));
}

void Preloader::work() {
    giveWayToOtherThreads();
    mutex_.lock();
    for (;;) {
        while (!stopping_ && !workFor()) {
            if (inbox_.picturesTaken < inbox_.pictures.size())
                wake_.wait_for(mutex_, kRoomCheck);
            else
                wake_.wait(mutex_);
        }
        if (stopping_) break;
        // Only moves and flags here; the work itself, and freeing what it leaves, outside.
        if (!inbox_.trash.empty()) {
            std::vector<std::unique_ptr<Image>> trash;
            trash.swap(inbox_.trash);
            mutex_.unlock();
            std::size_t bytes = 0;
            for (const auto& img : trash) bytes += img->rgba.capacity();
            trash.clear();
            trashBytes_ -= bytes;
            mutex_.lock();
        } else if (inbox_.trim) {
            inbox_.trim = false;
            mutex_.unlock();
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
            mutex_.lock();
        } else if (inbox_.tasksTaken < inbox_.tasks.size()) {
            std::function<void()> task = std::move(inbox_.tasks[inbox_.tasksTaken++]);
            ++decodingNow_;
            --tasksQueued_;
            mutex_.unlock();
            task();
            task = nullptr;
            --decodingNow_;
            mutex_.lock();
        } else {
            JobPtr job = std::move(inbox_.pictures[inbox_.picturesTaken++]);
            ++decodingNow_;  // before it leaves the queue, so that the decoders never look idle between
            --picturesQueued_;
            waitingBytes_ += decodingCost(*job);  // counted while it is decoded
            mutex_.unlock();
            decodeOne(*job);
            job.reset();  // the last holder (the game thread dropped it) frees it here
            --decodingNow_;
            mutex_.lock();
        }
    }
    mutex_.unlock();
}

void Preloader::decodeOne(Job& job) {
    int queued = Job::Queued;
    // The game thread may have decoded it itself meanwhile, or given it up.
    if (job.dropped || !job.state.compare_exchange_strong(queued, Job::Claimed)) {
        waitingBytes_ -= decodingCost(job);
        return;
    }
    auto* r = new Result;
    r->ok = decode_(job.path, r->img, &r->why);
    // What it counts from now on: its pixels as decoded (counted before it is published: the
    // game thread may take it at once and count it off).
    r->counted = r->img.rgba.size();
    waitingBytes_ += r->counted;
    waitingBytes_ -= decodingCost(job);
    Result* none = nullptr;
    if (!job.result.compare_exchange_strong(none, r)) {
        // Given up on meanwhile: the game thread decoded it itself.
        waitingBytes_ -= r->counted;
        delete r;
        return;
    }
    done_.notify_all();
}

void Preloader::want(Texture* tex, Renderer* renderer) {
    if (!tex || !renderer || renderer->hasCopy(tex) || jobs_.count(tex)) return;
    auto job = std::make_shared<Job>();
    if (!tex->hasPixels() && !tex->isPlaceholder()) job->path = Files::instance().fullPath(tex->file());
    job->bytes = static_cast<std::size_t>(std::max(1, tex->width())) * std::max(1, tex->height()) * 4;
    // Nothing to decode here: pixels() makes them (a placeholder, or a name the files refuse).
    if (job->path.empty()) job->ready = true;
    tex->retain();
    jobs_.emplace(tex, job);
    order_.push_back(tex);
    if (!job->ready && inBackground()) background_->start(job->path);
    if (!job->ready && kThreads) outbox_.pictures.push_back(std::move(job));
}

void Preloader::flush() {
    if (!kThreads || outbox_.empty()) return;
    // Left for the next frame if a worker holds the lock now. Each kind of work goes over when
    // the workers have taken all of the last lot; what comes back is what they took, moved from.
    if (!mutex_.try_lock()) return;
    const bool pictures = inbox_.picturesTaken == inbox_.pictures.size() && !outbox_.pictures.empty();
    const bool tasks = inbox_.tasksTaken == inbox_.tasks.size() && !outbox_.tasks.empty();
    const bool trash = inbox_.trash.empty() && !outbox_.trash.empty();
    const bool trim = outbox_.trim;
    if (pictures) {
        picturesQueued_ += outbox_.pictures.size();
        inbox_.pictures.swap(outbox_.pictures);
        inbox_.picturesTaken = 0;
    }
    if (tasks) {
        tasksQueued_ += outbox_.tasks.size();
        inbox_.tasks.swap(outbox_.tasks);
        inbox_.tasksTaken = 0;
    }
    if (trash) inbox_.trash.swap(outbox_.trash);
    if (trim) inbox_.trim = true;
    mutex_.unlock();
    if (!pictures && !tasks && !trash && !trim) return;
    // Started after the first hand-over, so that they find it rather than hold the lock then.
    startWorkers();
    wake_.notify_all();
    if (pictures) outbox_.pictures.clear();
    if (tasks) outbox_.tasks.clear();
    outbox_.trim = false;
}

void Preloader::holdBack(const std::vector<const Texture*>& drawnFirst) {
    if (!kThreads) return;
    std::vector<JobPtr> now;
    for (JobPtr& job : outbox_.pictures) {
        Texture* tex = nullptr;
        for (const auto& j : jobs_)
            if (j.second == job) tex = j.first;
        if (tex && std::find(drawnFirst.begin(), drawnFirst.end(), tex) == drawnFirst.end()) {
            job->heldBack = true;
            heldBack_.push_back(std::move(job));
        } else {
            now.push_back(std::move(job));
        }
    }
    outbox_.pictures.swap(now);
}

void Preloader::releaseHeldBack() {
    for (JobPtr& job : heldBack_) {
        job->heldBack = false;
        // Drawn meanwhile, and decoded here then, or no longer wanted: a worker skips it.
        if (!job->dropped && job->state == Job::Queued) outbox_.pictures.push_back(std::move(job));
    }
    heldBack_.clear();
}

void Preloader::wantedNow(const Texture* tex) {
    if (heldBack_.empty()) return;
    auto it = jobs_.find(const_cast<Texture*>(tex));
    if (it == jobs_.end() || !it->second->heldBack) return;
    it->second->heldBack = false;
    heldBack_.erase(std::find(heldBack_.begin(), heldBack_.end(), it->second));
    outbox_.pictures.push_back(it->second);
}

void Preloader::trimMemory() {
    if (!kThreads) return;
    outbox_.trim = true;
}

void Preloader::runInBackground(std::function<void()> task) {
    if (!kThreads) {
        task();
        return;
    }
    outbox_.tasks.push_back(std::move(task));
}

void Preloader::discard(std::unique_ptr<Image> pixels) {
    if (!pixels) return;
    // Where no worker runs yet, nothing else takes the lock either.
    if (!kThreads || workers_.empty()) return;
    // On a machine whose cores are all busy the decoding threads may not run for many frames, and
    // what they have to free piles up beside the copies made of it; past a bound it is freed here.
    const std::size_t bytes = pixels->rgba.capacity();
    if (trashBytes_ + bytes > kMaxTrashBytes) return;
    trashBytes_ += bytes;
    outbox_.trash.push_back(std::move(pixels));
}

Preloader::Result* Preloader::takeResult(Job& job, bool wait) {
    Result* r = job.result.load();
    if (r == nullptr && wait) {
        // The worker gives way to every other thread, so where all the cores are busy it may
        // not run for a long while; the frame cannot wait for it. Its notice may come just
        // before this waits, so the wait is in short turns.
        const auto until = std::chrono::steady_clock::now() + kWorkerGrace;
        std::unique_lock<std::mutex> lock(doneWait_);
        while ((r = job.result.load()) == nullptr && std::chrono::steady_clock::now() < until)
            done_.wait_for(lock, std::chrono::milliseconds(1));
    }
    if (r == nullptr) {
        // Given up: the worker's late result is thrown away, unless it came just now.
        if (job.result.compare_exchange_strong(r, taken())) return nullptr;
    }
    if (r == taken()) return nullptr;
    job.result.store(taken());
    // Still counted while the texture holds the pixels, until its copy is whole.
    job.held = r->counted;
    return r;
}

void Preloader::complete(Texture* tex, Job& job) {
    if (job.ready) return;
    std::unique_ptr<Result> r;
    int queued = Job::Queued;
    // Needed now and no worker has started on it: decoded here rather than waited for (a worker
    // that comes to it later skips it).
    if (kThreads && !job.state.compare_exchange_strong(queued, Job::Mine)) r.reset(takeResult(job, true));
    if (!r) {
        r = std::make_unique<Result>();
        r->ok = inBackground() ? background_->decode(job.path, r->img, &r->why) : decode_(job.path, r->img, &r->why);
    }
    tex->adoptDecoded(std::move(r->img), r->ok, r->why);
    job.ready = true;
}

void Preloader::letGo(Job& job) {
    if (job.held == 0) return;
    waitingBytes_ -= job.held;
    job.held = 0;
    // Room for the workers to decode further ahead.
    wake_.notify_all();
}

void Preloader::uploadOne(Texture* tex, Renderer* renderer) { uploadPart(tex, renderer, tex->height()); }

bool Preloader::inBackground() const { return !kThreads && background_ != nullptr; }

bool Preloader::decoded(const Job& job) const {
    if (job.ready) return true;
    if (!kThreads) return !inBackground() || background_->ready(job.path);
    Result* r = job.result.load();
    return r != nullptr && r != taken();
}

void Preloader::step(Renderer* renderer, double budgetSeconds, long budgetPixels) {
    if (jobs_.empty()) return;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Decoded ones in the order wanted; the rest wait for their workers (without workers, they
    // are decoded here in turn).
    std::vector<Texture*> ready;
    for (Texture* tex : order_)
        if (decoded(*jobs_[tex])) ready.push_back(tex);
    // What is left of the frame's budget, in pixels and in the time uploads have been taking,
    // goes to the pictures in turn. One that does not fit goes up in part where the renderer
    // takes parts (at least a strip), else waits for the next frame unless it is the frame's
    // first; the rest wait.
    const bool inParts = renderer && renderer->uploadsInParts();
    const bool makingCounts = renderer && renderer->makingCostsItsArea();
    long pixels = 0;
    for (Texture* tex : ready) {
        Job& job = *jobs_[tex];
        const long w = std::max(1, tex->width());
        const long rest = w * std::max(0, tex->height() - job.rowsDone);
        // A renderer that clears each texture it makes: the first part costs the whole area,
        // and a picture that does not fit beside what the frame has done starts the next one.
        const bool first = pixels == 0;
        const long making = makingCounts && job.rowsDone == 0 ? w * std::max(0, tex->height()) : 0;
        if (making > 0 && !first && pixels + making > budgetPixels) break;
        pixels += making;
        const double spent = std::chrono::duration<double>(Clock::now() - start).count();
        long room = budgetPixels - pixels;
        if (secondsPerPixel_ > 0)
            room = std::min(room, static_cast<long>(std::max(0.0, budgetSeconds - spent) / secondsPerPixel_));
        long rows = rest <= room || !inParts ? rest / w : room / w;
        if (rest > room && (!inParts || rows < kMinRows)) {
            if (!first) break;
            if (inParts) rows = kMinRows;  // the work always moves on
        }
        const auto before = Clock::now();
        const long size = uploadPart(tex, renderer, static_cast<int>(rows));
        pixels += size;
        // A running mean, so one slow upload (the driver busy with the last frame) counts little.
        if (size >= 4096) {
            const double rate = std::chrono::duration<double>(Clock::now() - before).count() / size;
            secondsPerPixel_ = secondsPerPixel_ > 0 ? 0.8 * secondsPerPixel_ + 0.2 * rate : rate;
        }
        if (rows * w < rest) break;  // the frame's budget is spent
    }
}

long Preloader::uploadPart(Texture* tex, Renderer* renderer, int rows) {
    auto it = jobs_.find(tex);
    if (it == jobs_.end()) return 0;
    const JobPtr keep = it->second;
    Job& job = *keep;
    complete(tex, job);
    const int from = job.rowsDone, to = std::min(tex->height(), from + std::max(1, rows));
    const bool whole = renderer && (renderer->hasCopy(tex) || renderer->uploadRows(tex, from, to));
    job.rowsDone = to;
    if (whole || to >= tex->height()) {
        if (whole) tex->releasePixels();
        letGo(job);
        jobs_.erase(it);
        order_.erase(std::find(order_.begin(), order_.end(), tex));
        tex->release();
    }
    return static_cast<long>(std::max(1, tex->width())) * (to - from);
}

bool Preloader::decodersBusy() const {
    return decodingNow_ > 0 || tasksQueued_ > 0 || (picturesQueued_ > 0 && waitingBytes_ < kMaxWaitingBytes);
}

bool Preloader::onItsWay(const Texture* tex) const {
    // A job lasts until its texture is uploaded.
    return !jobs_.empty() && jobs_.count(const_cast<Texture*>(tex)) != 0;
}

void Preloader::finish(Renderer* renderer, const DrawList& list) {
    if (jobs_.empty()) return;
    for (const DrawBatch& b : list.batches())
        if (b.texture) uploadOne(const_cast<Texture*>(b.texture), renderer);
}

void Preloader::prepareCopies(Renderer* renderer, long pixels) {
    if (!renderer) return;
    // Only what is made now counts: copies made between earlier frames and not filled yet would
    // otherwise take the budget every time, and the pictures after them would be made in a frame.
    for (Texture* tex : order_) {
        if (pixels <= 0) break;
        const Job& job = *jobs_[tex];
        // Held back, its copy would sit empty beside the old scene's.
        if (job.heldBack || job.rowsDone > 0 || !renderer->prepareCopy(tex)) continue;
        pixels -= static_cast<long>(std::max(1, tex->width())) * std::max(1, tex->height());
    }
}

void Preloader::finishAll(Renderer* renderer) {
    flush();
    while (!order_.empty()) uploadOne(order_.front(), renderer);
}

void Preloader::clear() {
    // A worker still on one keeps it alive and throws its result away; one not started skips it.
    for (auto& j : jobs_) {
        Job& job = *j.second;
        job.dropped = true;
        if (inBackground() && !job.ready) background_->forget(job.path);
        letGo(job);
        Result* r = job.result.exchange(taken());
        if (r != nullptr && r != taken()) {
            waitingBytes_ -= r->counted;
            discard(std::make_unique<Image>(std::move(r->img)));
            delete r;
        }
    }
    outbox_.pictures.clear();
    heldBack_.clear();
    std::vector<Texture*> held;
    held.swap(order_);
    jobs_.clear();
    for (Texture* tex : held) tex->release();
}

}  // namespace frost
