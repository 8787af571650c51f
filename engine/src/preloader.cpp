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

Preloader::~Preloader() {
    clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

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
}  // namespace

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

void Preloader::work() {
    giveWayToOtherThreads();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] {
            return stopping_ || trim_ || (!queue_.empty() && waitingBytes_ < kMaxWaitingBytes);
        });
        if (stopping_) return;
        if (trim_) {
            trim_ = false;
            lock.unlock();
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
            lock.lock();
            continue;
        }
        JobPtr job = queue_.front().second;
        queue_.pop_front();
        job->state = Job::Decoding;
        const std::string path = job->path;
        ++decodingNow_;
        lock.unlock();
        Image img;
        std::string why;
        const bool ok = decode_(path, img, &why);
        lock.lock();
        --decodingNow_;
        if (job->dropped) continue;
        waitingBytes_ += img.rgba.size();
        job->img = std::move(img);
        job->ok = ok;
        job->why = why;
        job->state = Job::Decoded;
        done_.notify_all();
    }
}

void Preloader::want(Texture* tex, Renderer* renderer) {
    if (!tex || !renderer || renderer->hasCopy(tex) || jobs_.count(tex)) return;
    auto job = std::make_shared<Job>();
    if (!tex->hasPixels() && !tex->isPlaceholder()) job->path = Files::instance().fullPath(tex->file());
    // Nothing to decode here: pixels() makes them (a placeholder, or a name the files refuse).
    if (job->path.empty()) job->state = Job::Decoded;
    tex->retain();
    jobs_.emplace(tex, job);
    order_.push_back(tex);
    if (job->state != Job::Queued) return;
    if (inBackground()) background_->start(job->path);
    std::lock_guard<std::mutex> lock(mutex_);
    staged_.emplace_back(tex, std::move(job));
}

void Preloader::flush() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (staged_.empty() || !kThreads) return;
        queue_.insert(queue_.end(), staged_.begin(), staged_.end());
        staged_.clear();
    }
    startWorkers();
    wake_.notify_all();
}

void Preloader::trimMemory() {
    if (!kThreads) return;
    startWorkers();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        trim_ = true;
    }
    wake_.notify_one();
}

bool Preloader::inBackground() const { return !kThreads && background_ != nullptr; }

void Preloader::decodeHere(Job& job, std::unique_lock<std::mutex>& lock) {
    job.state = Job::Decoding;
    lock.unlock();
    job.ok = inBackground() ? background_->decode(job.path, job.img, &job.why) : decode_(job.path, job.img, &job.why);
    lock.lock();
    waitingBytes_ += job.img.rgba.size();
    job.state = Job::Decoded;
}

void Preloader::complete(Texture* tex, Job& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (job.state == Job::Queued) {
        // Needed now and no worker has started on it: decode it here rather than wait.
        auto mine = [&](const auto& q) { return q.second.get() == &job; };
        auto staged = std::find_if(staged_.begin(), staged_.end(), mine);
        if (staged != staged_.end())
            staged_.erase(staged);
        else
            queue_.erase(std::find_if(queue_.begin(), queue_.end(), mine));
        decodeHere(job, lock);
    } else if (job.state == Job::Decoding &&
               !done_.wait_for(lock, kWorkerGrace, [&] { return job.state != Job::Decoding; })) {
        // The worker gives way to every other thread, so where all the cores are busy it may
        // not run for a long while; the frame cannot wait for it.
        job.dropped = true;
        decodeHere(job, lock);
    }
    const bool fromWorker = job.state == Job::Decoded && !job.path.empty();
    const std::size_t bytes = fromWorker ? job.img.rgba.size() : 0;
    lock.unlock();
    if (fromWorker) tex->adoptDecoded(std::move(job.img), job.ok, job.why);
    job.state = Job::Ready;
    if (bytes > 0) {
        // Room for the workers to decode further ahead.
        {
            std::lock_guard<std::mutex> relock(mutex_);
            waitingBytes_ -= std::min(waitingBytes_, bytes);
        }
        wake_.notify_all();
    }
}

void Preloader::uploadOne(Texture* tex, Renderer* renderer) { uploadPart(tex, renderer, tex->height()); }

void Preloader::step(Renderer* renderer, double budgetSeconds, long budgetPixels) {
    if (jobs_.empty()) return;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Decoded ones in the order wanted; the rest wait for their workers (without workers, they
    // are decoded here in turn).
    std::vector<Texture*> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Texture* tex : order_) {
            const Job& job = *jobs_[tex];
            if (kThreads ? job.state != Job::Queued && job.state != Job::Decoding
                         : !inBackground() || job.state != Job::Queued || background_->ready(job.path))
                ready.push_back(tex);
        }
    }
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
    Job& job = *it->second;
    complete(tex, job);
    const int from = job.rowsDone, to = std::min(tex->height(), from + std::max(1, rows));
    const bool whole = renderer && (renderer->hasCopy(tex) || renderer->uploadRows(tex, from, to));
    job.rowsDone = to;
    if (whole || to >= tex->height()) {
        if (whole) tex->releasePixels();
        jobs_.erase(it);
        order_.erase(std::find(order_.begin(), order_.end(), tex));
        tex->release();
    }
    return static_cast<long>(std::max(1, tex->width())) * (to - from);
}

bool Preloader::decodersBusy() {
    std::lock_guard<std::mutex> lock(mutex_);
    return decodingNow_ > 0 || (!queue_.empty() && waitingBytes_ < kMaxWaitingBytes);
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

void Preloader::finishAll(Renderer* renderer) {
    flush();
    while (!order_.empty()) uploadOne(order_.front(), renderer);
}

void Preloader::clear() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
        staged_.clear();
        // A worker still on one keeps it alive and throws its result away.
        for (auto& j : jobs_) {
            j.second->dropped = true;
            if (inBackground() && j.second->state == Job::Queued) background_->forget(j.second->path);
        }
        waitingBytes_ = 0;  // every decoded picture goes with its job
    }
    std::vector<Texture*> held;
    held.swap(order_);
    jobs_.clear();
    for (Texture* tex : held) tex->release();
}

}  // namespace frost
