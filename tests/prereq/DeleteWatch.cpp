#include "tests/prereq/DeleteWatch.h"

#include <cstdlib>
#include <new>

namespace
{
struct WatchedObject
{
    const void* address;
    int deletes;
};

// A fixed table: the counting must not allocate.
WatchedObject g_watched[16];
int g_watchedCount = 0;

WatchedObject* Find(const void* p)
{
    for (int i = 0; i < g_watchedCount; ++i)
        if (g_watched[i].address == p)
            return &g_watched[i];
    return nullptr;
}

void* Allocate(std::size_t size)
{
    return std::malloc(size != 0 ? size : 1);
}

void Free(void* p) noexcept
{
    if (p == nullptr)
        return;
    if (WatchedObject* watched = Find(p))
    {
        ++watched->deletes; // kept allocated, so the address is never reused
        return;
    }
    std::free(p);
}
} // namespace

namespace deletewatch
{
void Watch(const void* object)
{
    if (WatchedObject* watched = Find(object))
        watched->deletes = 0;
    else if (g_watchedCount < static_cast<int>(sizeof(g_watched) / sizeof(g_watched[0])))
        g_watched[g_watchedCount++] = {object, 0};
}

int DeleteCount(const void* object)
{
    const WatchedObject* watched = Find(object);
    return watched != nullptr ? watched->deletes : -1;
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
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Free(p);
}
void operator delete[](void* p) noexcept
{
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
