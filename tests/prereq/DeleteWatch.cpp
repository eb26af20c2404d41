#include "tests/prereq/DeleteWatch.h"

#include <cstdlib>
#include <new>

namespace
{
struct WatchedObject
{
    const void* address;
    int deletes;
    bool addressReused;
};

// A fixed table: the counting must not allocate.
WatchedObject g_watched[16];
int g_watchedCount = 0;

void CountDelete(const void* p)
{
    for (int i = 0; i < g_watchedCount; ++i)
        if (g_watched[i].address == p && !g_watched[i].addressReused)
            ++g_watched[i].deletes;
}

void NoteAllocation(const void* p)
{
    for (int i = 0; i < g_watchedCount; ++i)
        if (g_watched[i].address == p)
            g_watched[i].addressReused = true;
}

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size != 0 ? size : 1);
    if (p != nullptr)
        NoteAllocation(p);
    return p;
}

void Free(void* p) noexcept
{
    if (p == nullptr)
        return;
    CountDelete(p);
    std::free(p);
}
} // namespace

namespace deletewatch
{
void Watch(const void* object)
{
    for (int i = 0; i < g_watchedCount; ++i)
        if (g_watched[i].address == object)
        {
            g_watched[i] = {object, 0, false};
            return;
        }
    if (g_watchedCount < static_cast<int>(sizeof(g_watched) / sizeof(g_watched[0])))
        g_watched[g_watchedCount++] = {object, 0, false};
}

int DeleteCount(const void* object)
{
    for (int i = 0; i < g_watchedCount; ++i)
        if (g_watched[i].address == object)
            return g_watched[i].deletes;
    return -1;
}
} // namespace deletewatch

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
