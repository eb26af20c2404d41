#include "pluginlib/CatalogPrefetch.h"

#include <windows.h>

#include <memory>

namespace pluginlib
{
namespace
{
// One read: its input, the thread and what the thread found.
struct PendingRead
{
    std::wstring pluginsFolder;
    std::wstring onlyId;
    PluginCatalog catalog;
    std::vector<DiagnosticLine> problems;
    bool read = false;
    HANDLE thread = nullptr;
};

// The read started and not yet taken. A program that ends before it
// initialises a manager leaves it to the end of the process: freeing it
// then could meet the thread, ended anywhere, holding the heap.
PendingRead* g_pending = nullptr;

DWORD WINAPI ReadFolder(void* parameter)
{
    PendingRead* pending = static_cast<PendingRead*>(parameter);
    pending->read = pending->catalog.Read(pending->pluginsFolder, pending->problems, pending->onlyId);
    return 0;
}
} // namespace

void CatalogPrefetch::Start(const std::wstring& pluginsFolder, const std::wstring& onlyId)
{
    if (g_pending != nullptr)
        return;
    auto pending = std::make_unique<PendingRead>();
    pending->pluginsFolder = pluginsFolder;
    pending->onlyId = onlyId;
    pending->thread = CreateThread(nullptr, 0, &ReadFolder, pending.get(), 0, nullptr);
    // Without a thread Initialize reads the folder itself.
    if (pending->thread != nullptr)
        g_pending = pending.release();
}

bool CatalogPrefetch::Take(const std::wstring& pluginsFolder, const std::wstring& onlyId, PluginCatalog& catalog,
                           std::vector<DiagnosticLine>& problems, bool& read)
{
    if (g_pending == nullptr)
        return false;
    std::unique_ptr<PendingRead> pending(g_pending);
    g_pending = nullptr;
    WaitForSingleObject(pending->thread, INFINITE);
    CloseHandle(pending->thread);
    if (pending->pluginsFolder != pluginsFolder || pending->onlyId != onlyId)
        return false;
    catalog = std::move(pending->catalog);
    problems = std::move(pending->problems);
    read = pending->read;
    return true;
}
} // namespace pluginlib
