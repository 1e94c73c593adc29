#pragma once

// The application context: the one owner of the state the program keeps
// for a run (the settings and the application object, the storage and its
// request client and server, the clocks, the languages, the registries of
// windows, frames and seams, the caches of stored data, the hooks tests put
// in place), in place of a static per piece. Each layer keeps its piece as
// a part of the context, a type of its own that the context makes on first
// use; the piece's accessor (Settings(), GetWindow(), ...)
// reads it from the current context.
//
// The program's start-up makes one context for the run and installs it
// (TApplicationContextScope in main); a test fixture installs a fresh one,
// so that a test finds the state a process of its own would have, whatever
// ran before it. Before any context is installed the process's own serves.
//
// What is no state of a run stays static where it is: the program's code
// (the object factory, the class layouts and casts), what a loaded library
// or Qt holds for the whole process (the curl library, the installed event
// filters and translators), counters that must never repeat in a process
// (change stamps), and objects that register themselves for their lifetime
// (live forms, public dictionaries).
//
// Parts are made under a lock and found without one, so a worker thread
// may read a part the GUI thread made; what a part holds keeps its own
// rules. A context is installed and removed on the GUI thread while no
// worker reads it.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class TApplicationContext {
  public:
    TApplicationContext();
    // Destroys the parts, the one made last first.
    ~TApplicationContext();
    TApplicationContext(const TApplicationContext&) = delete;
    TApplicationContext& operator=(const TApplicationContext&) = delete;

    // The part of type T, made (T{}) on first use. T is a type of the layer
    // that keeps it, usually a struct of the anonymous namespace of one
    // source file.
    template <class T>
    T& Part() {
        const size_t key = PartKey<T>();
        if (void* found = FSlots[key].load(std::memory_order_acquire))
            return *static_cast<T*>(found);
        return *static_cast<T*>(Make(
            key, [] { return TOwned(new T{}, [](void* part) { delete static_cast<T*>(part); }); }));
    }

    // How many kinds of part the program can hold at most.
    static constexpr size_t kMaxParts = 256;

  private:
    using TOwned = std::unique_ptr<void, void (*)(void*)>;

    // A number of its own for each part type, given on first use.
    static size_t NextPartKey();
    template <class T>
    static size_t PartKey() {
        static const size_t key = NextPartKey();
        return key;
    }
    void* Make(size_t key, TOwned (*make)());

    std::atomic<void*> FSlots[kMaxParts] = {};
    std::recursive_mutex FMaking;
    struct TMade {
        size_t Key;
        TOwned Part;
    };
    std::vector<TMade> FMade;  // in the order made
};

// The current context: the one installed last, else the process's own.
TApplicationContext& ApplicationContext();

// Installs `context` (null: the process's own) and gives the one it
// replaces.
TApplicationContext* InstallApplicationContext(TApplicationContext* context);

// Installs a context for its life: `context`, or one of its own; puts the
// one it replaced back when it ends.
class TApplicationContextScope {
  public:
    TApplicationContextScope();
    explicit TApplicationContextScope(TApplicationContext& context);
    ~TApplicationContextScope();
    TApplicationContextScope(const TApplicationContextScope&) = delete;
    TApplicationContextScope& operator=(const TApplicationContextScope&) = delete;

  private:
    std::unique_ptr<TApplicationContext> FOwn;
    TApplicationContext* FPrevious = nullptr;
};
