/*
 * Limits the process's address space while an object lives and records whether operator new ran
 * out of memory meanwhile. The constructor lowers the soft RLIMIT_AS limit and installs a new
 * handler, the handler sets `hit`, and the destructor restores the limit and clears the handler.
 * Limit, handler and flag belong to the whole process, so the lifetimes of two ceilings must not
 * overlap.
 */
#include "apps/zesg/zeImportCeiling.h"

#include <fstream>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZE_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZE_UNDER_SANITIZER 1
#endif
#endif
#ifndef ZE_UNDER_SANITIZER
#define ZE_UNDER_SANITIZER 0
#endif

namespace Qel::Apps {

namespace {

bool hit = false;

// Called when operator new finds no memory: notes it, then lets new throw std::bad_alloc.
void onNoMemory()
{
    hit = true;
    std::set_new_handler(nullptr);
}

/// The address space the process holds now, in bytes (0 when it cannot be read).
std::uint64_t addressSpaceInUse()
{
    // The first number in statm is the total size in pages, hence the multiplication.
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

bool zeImportCeiling::isAvailable()
{
    return !ZE_UNDER_SANITIZER;
}

zeImportCeiling::zeImportCeiling(std::uint64_t bytes)
{
    hit = false;
    rlimit limit{};
    const std::uint64_t inUse = addressSpaceInUse();
    if (!isAvailable() || inUse == 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    _oldSoft = limit.rlim_cur;
    _oldHard = limit.rlim_max;
    const std::uint64_t ceiling = inUse + bytes;
    // An existing limit this low is already stricter; it stays, and `_set` remains false.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= ceiling)
        return;
    limit.rlim_cur = static_cast<rlim_t>(ceiling);
    // setrlimit refuses a soft limit above the hard one.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    _set = ::setrlimit(RLIMIT_AS, &limit) == 0;
    if (_set)
        std::set_new_handler(onNoMemory);
}

zeImportCeiling::~zeImportCeiling()
{
    if (!_set)
        return;
    std::set_new_handler(nullptr);
    rlimit limit{static_cast<rlim_t>(_oldSoft), static_cast<rlim_t>(_oldHard)};
    ::setrlimit(RLIMIT_AS, &limit);
}

bool zeImportCeiling::wasHit() const
{
    return _set && hit;
}

} // namespace Qel::Apps
