// Linked into every executable of the sanitized build, nowhere else.
//
// Qt's web engine library frees an object of its own with a sized delete that names a smaller
// type than the one it allocated, while a page's contents adapter is destroyed. AddressSanitizer
// reports that as new-delete-type-mismatch, and its suppression files cannot name that check
// (only interceptors, ODR violations and leaks), so the only built-in way out would be turning
// the check off for the whole program. Instead this sized operator delete, which takes the
// place of the sanitizer's own in the executable, lets exactly that one through: a size that
// differs from the allocation, asked for by the web engine library, while a
// QtWebEngineCore::WebContentsAdapter destructor is on the stack. Everything else goes on to
// the sanitizer's sized delete unchanged, and our own mistakes of that kind are still reported.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void *p);

namespace {

using SizedDelete = void (*)(void *, std::size_t) noexcept;

// QtWebEngineCore::WebContentsAdapter::~WebContentsAdapter(), either variant.
constexpr char AdapterDestructor[] = "_ZN15QtWebEngineCore18WebContentsAdapterD";

bool inEngineLibrary(const void *address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname
        && std::strstr(info.dli_fname, "libQt6WebEngineCore.so") != nullptr;
}

// The engine library keeps frame pointers but not unwind tables for all of its code, so the walk
// follows frame pointers, as the sanitizer's own reports do, and never leaves this thread's stack.
__attribute__((noinline)) bool adapterBeingDestroyed()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return false;
    void *stackLow = nullptr;
    std::size_t stackSize = 0;
    const bool known = pthread_attr_getstack(&attr, &stackLow, &stackSize) == 0;
    pthread_attr_destroy(&attr);
    if (!known)
        return false;
    const auto low = reinterpret_cast<std::uintptr_t>(stackLow);
    const std::uintptr_t high = low + stackSize;
    auto fp = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    for (int depth = 0; depth < 64; ++depth) {
        if (fp < low || fp > high - 2 * sizeof(std::uintptr_t) || fp % sizeof(std::uintptr_t) != 0)
            return false;
        const auto *frame = reinterpret_cast<const std::uintptr_t *>(fp);
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void *>(frame[1]), &info) != 0 && info.dli_sname
            && std::strncmp(info.dli_sname, AdapterDestructor, sizeof AdapterDestructor - 1) == 0)
            return true;
        if (frame[0] <= fp)
            return false;
        fp = frame[0];
    }
    return false;
}

} // namespace

// Only the sized form is replaced; the plain one stays the sanitizer's.
#pragma GCC diagnostic ignored "-Wsized-deallocation"
void operator delete(void *p, std::size_t size) noexcept
{
    static const auto sanitizerDelete = reinterpret_cast<SizedDelete>(dlsym(RTLD_NEXT, "_ZdlPvm"));
    // The sizes agree in all but a faulty delete, so the walk below is rare.
    if (p && __sanitizer_get_allocated_size(p) != size && inEngineLibrary(__builtin_return_address(0))
        && adapterBeingDestroyed()) {
        ::operator delete(p);
        return;
    }
    sanitizerDelete(p, size);
}
