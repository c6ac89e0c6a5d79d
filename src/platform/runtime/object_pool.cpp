#include "platform/runtime/object_pool.h"

#include <cstdint>
#include <cstring>
#if !defined(__EMSCRIPTEN__)
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#endif

namespace bl::object_pool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooling = false;
#else
constexpr bool pooling = true;
#endif
#else
constexpr bool pooling = true;
#endif

// Block sizes go up in steps of 8 bytes; objects larger than the largest size are rare and
// take operator new's memory.
constexpr std::size_t step = 8;
constexpr std::size_t largest = 256;
constexpr std::size_t chunk_bytes = std::size_t{1} << 20;

struct free_block {
    free_block* next;
};

struct pool {
    char* at = nullptr; // the unused rest of the current chunk
    char* end = nullptr;
    free_block* free_lists[largest / step + 1] = {};
    char* spares = nullptr; // chunks faulted in ahead and not used yet, each leading to the next
    std::size_t chunks = 0; // held, the spares included
    std::ptrdiff_t used_bytes = 0;
    warming::helper* warm = nullptr;
};

// Trivially destructible: blocks a thread handed out may outlive it, so its chunks stay.
thread_local pool this_thread;

std::size_t block_size(std::size_t bytes) { return (bytes + step - 1) / step * step; }

char* pop_spare(pool& p) {
    char* chunk = p.spares;
    if (chunk) std::memcpy(&p.spares, chunk, sizeof p.spares);
    return chunk;
}

} // namespace

// ---------------------------------------------------------------- faulting in ahead

#if !defined(__EMSCRIPTEN__)

namespace {
// Chunks a warming keeps faulted in ahead: the helper thread faults in a chunk several times
// faster than a loading thread fills one.
constexpr std::size_t chunks_ahead = 4;
constexpr std::size_t page_bytes = 4096;
} // namespace

struct warming::helper {
    std::mutex lock;
    std::condition_variable wake;
    char* ready[chunks_ahead] = {};
    std::size_t ready_count = 0;
    bool stop = false;
    std::thread thread;

    // Keeps `chunks_ahead` chunks ready, each page of them written once so that the kernel has
    // given it. The chunks are the helper's alone until take() hands one over.
    void run() {
        std::unique_lock<std::mutex> held(lock);
        while (!stop) {
            if (ready_count == chunks_ahead) {
                wake.wait(held);
                continue;
            }
            held.unlock();
            auto* chunk = static_cast<char*>(::operator new(chunk_bytes, std::nothrow));
            if (chunk)
                for (std::size_t at = 0; at < chunk_bytes; at += page_bytes) static_cast<volatile char*>(chunk)[at] = 0;
            held.lock();
            if (!chunk) return; // out of memory: the loading thread takes chunks of its own
            ready[ready_count++] = chunk;
        }
    }

    char* take() {
        const std::lock_guard<std::mutex> held(lock);
        if (ready_count == 0) return nullptr;
        char* chunk = ready[--ready_count];
        wake.notify_one();
        return chunk;
    }

    std::size_t ready_bytes() {
        const std::lock_guard<std::mutex> held(lock);
        return ready_count * chunk_bytes;
    }

    // Stops the thread; the chunks still ready become the pool's spares.
    void finish(pool& p) {
        {
            const std::lock_guard<std::mutex> held(lock);
            stop = true;
        }
        wake.notify_one();
        thread.join();
        for (std::size_t i = 0; i < ready_count; ++i) {
            std::memcpy(ready[i], &p.spares, sizeof p.spares);
            p.spares = ready[i];
        }
        p.chunks += ready_count;
    }
};

warming::warming() {
    pool& p = this_thread;
    if (!pooling || p.warm) return; // an outer warming already runs
    helper_ = new helper;
    try {
        helper_->thread = std::thread(&helper::run, helper_);
    } catch (const std::system_error&) {
        delete helper_; // no thread to be had: chunks are faulted in as they are used
        helper_ = nullptr;
        return;
    }
    p.warm = helper_;
}

warming::~warming() {
    if (!helper_) return;
    pool& p = this_thread;
    helper_->finish(p);
    p.warm = nullptr;
    delete helper_;
}

namespace {
char* warmed_chunk(pool& p) { return p.warm ? p.warm->take() : nullptr; }
std::size_t warmed_bytes(const pool& p) { return p.warm ? p.warm->ready_bytes() : 0; }
} // namespace

#else

// No threads: the pages are faulted in as they are used.
struct warming::helper {};
warming::warming() { (void)helper_; }
warming::~warming() = default;

namespace {
char* warmed_chunk(pool&) { return nullptr; }
std::size_t warmed_bytes(const pool&) { return 0; }
} // namespace

#endif

// ---------------------------------------------------------------- blocks

namespace {

char* next_chunk(pool& p) {
    if (char* chunk = pop_spare(p)) return chunk;
    char* chunk = warmed_chunk(p);
    if (!chunk) chunk = static_cast<char*>(::operator new(chunk_bytes));
    ++p.chunks;
    return chunk;
}

// A block of `size` from the current chunk, or from a new one when the rest is too short (it
// is then left unused: less than a block).
void* carve(pool& p, std::size_t size) {
    // A type aligned to 16 has a size that is a multiple of 16; its blocks start on 16, as
    // every chunk does.
    const auto padding = [&] {
        const auto at = reinterpret_cast<std::uintptr_t>(p.at);
        return size % 16 == 0 ? (16 - at % 16) % 16 : 0;
    };
    if (!p.at || static_cast<std::size_t>(p.end - p.at) < padding() + size) {
        p.at = next_chunk(p);
        p.end = p.at + chunk_bytes;
    }
    void* block = p.at + padding();
    p.at = static_cast<char*>(block) + size;
    return block;
}

} // namespace

void* allocate(std::size_t bytes) {
    if (!pooling || bytes > largest) return ::operator new(bytes);
    const std::size_t size = block_size(bytes);
    pool& p = this_thread;
    free_block*& list = p.free_lists[size / step];
    void* block = list;
    if (list) list = list->next;
    else block = carve(p, size);
    p.used_bytes += static_cast<std::ptrdiff_t>(size);
    return block;
}

void release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!pooling || bytes > largest) {
        ::operator delete(block);
        return;
    }
    pool& p = this_thread;
    const std::size_t size = block_size(bytes);
    p.used_bytes -= static_cast<std::ptrdiff_t>(size);
    free_block*& list = p.free_lists[size / step];
    list = new (block) free_block{list};
}

usage this_thread_usage() {
    const pool& p = this_thread;
    return {p.chunks * chunk_bytes + warmed_bytes(p), p.used_bytes};
}

} // namespace bl::object_pool
