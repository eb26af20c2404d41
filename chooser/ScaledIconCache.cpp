#include "chooser/ScaledIconCache.h"

// What one read-ahead reads and makes; the thread touches nothing else.
struct CScaledIconCache::ReadAheadJob
{
    std::vector<std::pair<const PluginMetadata*, CString>> files; // the plug-in and its .ico file
    int nPixels = 0;
    std::vector<std::unique_ptr<CScaledIcon>> icons; // one for each file, made by the thread
    HANDLE hThread = nullptr;
};

CScaledIconCache::CScaledIconCache() = default;

CScaledIconCache::~CScaledIconCache()
{
    TakeReadAhead();
}

DWORD WINAPI CScaledIconCache::ReadAheadThread(void* pParameter)
{
    ReadAheadJob* pJob = static_cast<ReadAheadJob*>(pParameter);
    for (const auto& file : pJob->files)
    {
        pJob->icons.push_back(std::make_unique<CScaledIcon>());
        pJob->icons.back()->LoadFromFile(file.second, nullptr, pJob->nPixels);
    }
    return 0;
}

void CScaledIconCache::ReadAhead(const std::vector<const PluginMetadata*>& plugins, int nPixels)
{
    if (m_pReadAhead || nPixels <= 0)
        return;
    auto pJob = std::make_unique<ReadAheadJob>();
    pJob->nPixels = nPixels;
    for (const PluginMetadata* pMetadata : plugins)
    {
        // The file's name is taken here: the thread does not call the library.
        if (pMetadata != nullptr && !pMetadata->GetIconFile().IsEmpty() &&
            m_icons.find({pMetadata, nPixels}) == m_icons.end())
            pJob->files.push_back({pMetadata, pMetadata->GetIconFile()});
    }
    if (pJob->files.empty())
        return;
    pJob->hThread = ::CreateThread(nullptr, 0, &ReadAheadThread, pJob.get(), 0, nullptr);
    // Without a thread each icon is read when its button is drawn.
    if (pJob->hThread != nullptr)
        m_pReadAhead = std::move(pJob);
}

void CScaledIconCache::TakeReadAhead()
{
    if (!m_pReadAhead)
        return;
    std::unique_ptr<ReadAheadJob> pJob = std::move(m_pReadAhead);
    ::WaitForSingleObject(pJob->hThread, INFINITE);
    ::CloseHandle(pJob->hThread);
    for (size_t i = 0; i < pJob->icons.size(); ++i)
    {
        if (pJob->icons[i]->Handle() != nullptr)
            m_icons.emplace(std::make_pair(pJob->files[i].first, pJob->nPixels), std::move(pJob->icons[i]));
    }
}

HICON CScaledIconCache::Get(const PluginMetadata& metadata, int nPixels)
{
    TakeReadAhead();
    std::unique_ptr<CScaledIcon>& icon = m_icons[{&metadata, nPixels}];
    if (!icon)
    {
        icon = std::make_unique<CScaledIcon>();
        icon->LoadFromFile(
            metadata.GetIconFile(), [&metadata] { return metadata.GetIcon(); }, nPixels);
    }
    return icon->Handle();
}
