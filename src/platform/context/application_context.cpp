#include "platform/context/application_context.h"

#include <stdexcept>

namespace {

std::atomic<TApplicationContext*> gCurrent{nullptr};

TApplicationContext& ProcessContext() {
    // Never destroyed: what runs after main (static destructors, threads
    // Qt ends late) may still read it.
    static TApplicationContext* const process = new TApplicationContext;
    return *process;
}

}  // namespace

TApplicationContext::TApplicationContext() = default;

TApplicationContext::~TApplicationContext() {
    // A part's destructor may look up a part made before it, never one
    // destroyed already: that slot is empty again (and would make a new
    // part, destroyed in turn).
    while (!FMade.empty()) {
        TMade last = std::move(FMade.back());
        FMade.pop_back();
        FSlots[last.Key].store(nullptr, std::memory_order_release);
        last.Part.reset();
    }
}

size_t TApplicationContext::NextPartKey() {
    static std::atomic<size_t> next{0};
    const size_t key = next.fetch_add(1);
    if (key >= kMaxParts)
        throw std::logic_error("more kinds of application context part than kMaxParts");
    return key;
}

void* TApplicationContext::Make(size_t key, TOwned (*make)()) {
    const std::lock_guard<std::recursive_mutex> lock(FMaking);
    if (void* found = FSlots[key].load(std::memory_order_acquire))
        return found;
    TOwned part = make();
    void* made = part.get();
    FMade.push_back({key, std::move(part)});
    FSlots[key].store(made, std::memory_order_release);
    return made;
}

TApplicationContext& ApplicationContext() {
    TApplicationContext* current = gCurrent.load(std::memory_order_acquire);
    return current != nullptr ? *current : ProcessContext();
}

TApplicationContext* InstallApplicationContext(TApplicationContext* context) {
    return gCurrent.exchange(context, std::memory_order_acq_rel);
}

TApplicationContextScope::TApplicationContextScope()
    : FOwn(std::make_unique<TApplicationContext>()),
      FPrevious(InstallApplicationContext(FOwn.get())) {}

TApplicationContextScope::TApplicationContextScope(TApplicationContext& context)
    : FPrevious(InstallApplicationContext(&context)) {}

TApplicationContextScope::~TApplicationContextScope() {
    // The parts go while the context is still the current one: what they
    // destroy may look its own pieces up.
    FOwn.reset();
    InstallApplicationContext(FPrevious);
}
