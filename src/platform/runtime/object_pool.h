#pragma once
// The memory of game objects and components. A long course makes a hundred thousand of each
// in one load; from malloc each costs a call of its own, and on fresh memory a page fault
// every few dozen objects. The pool carves blocks one after another from large chunks, and
// keeps the blocks given back on a list per size for the next block of that size. Nothing it
// holds goes back to the system: a game that made a long level once is likely to make one
// again, and objects may outlive any owner the pool could have.
//
// While a large scene loads, a `warming` keeps a few chunks faulted in on a helper thread,
// ahead of use, so that the loading thread finds its pages ready.
//
// Each thread has a pool of its own; a block may be given back on any thread. Builds with
// AddressSanitizer take every block from operator new instead, so that an object used after
// it was freed, or written past its end, is still caught.
#include <cstddef>
#include <new>

namespace bl {

namespace object_pool {

// A block of `bytes`, aligned as operator new aligns it for any type of that size.
void* allocate(std::size_t bytes);
// Gives back a block that allocate(bytes) gave.
void release(void* block, std::size_t bytes) noexcept;

// What this thread's pool holds of operator new's memory (its chunks, those faulted in ahead
// included), and what of it is in blocks handed out and not given back here (a block given
// back on another thread counts there). The benchmarks count the blocks, as malloc's own
// figures count what it has handed out, not what it holds.
struct usage {
    std::size_t held_bytes = 0;
    std::ptrdiff_t used_bytes = 0;
};
usage this_thread_usage();

// For as long as it lives, a helper thread keeps chunks faulted in ahead of this thread's
// pool. Where there are no threads it does nothing.
class warming {
public:
    warming();
    ~warming();
    warming(const warming&) = delete;
    warming& operator=(const warming&) = delete;

    struct helper;

private:
    helper* helper_ = nullptr;
};

} // namespace object_pool

// A class whose objects take their memory from the pool: game objects and components. The
// size delete gives is the size of the object's own class (components have a virtual
// destructor), which names the block's size.
struct pooled {
    static void* operator new(std::size_t bytes) { return object_pool::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { object_pool::release(block, bytes); }
    // A class aligned beyond what the pool gives takes operator new's.
    static void* operator new(std::size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
    // (The global deletes without the size: clang before 19 declares the sized ones only
    // with -fsized-deallocation.)
    static void operator delete(void* block, std::size_t, std::align_val_t a) noexcept { ::operator delete(block, a); }
};

} // namespace bl
