#include "pluginlib/HostCallReport.h"

#include "pluginlib/ManifestParser.h"
#include "pluginlib/PluginLibraryRunner.h"
#include "pluginlib/TextConversion.h"

namespace pluginlib
{
namespace
{
struct Observer
{
    PluginLibraryHostCallObserver callback = nullptr;
    void* context = nullptr;
};

Observer& CurrentObserver()
{
    static Observer observer;
    return observer;
}
} // namespace

bool HostCallsObserved()
{
    return CurrentObserver().callback != nullptr;
}

void ReportHostCall(const std::wstring& call)
{
    const Observer observer = CurrentObserver();
    if (observer.callback)
        observer.callback(observer.context, call.c_str());
}

std::wstring DescribeMessage(UINT message)
{
    for (const std::string& name : pluginmanifest::KnownWindowMessageNames())
    {
        std::uint32_t value = 0;
        if (pluginmanifest::LookUpWindowMessage(name, value) && value == message)
            return WideFromUtf8(name) + L" (" + std::to_wstring(message) + L")";
    }
    return std::to_wstring(message);
}
} // namespace pluginlib

void PluginLibrary_ObserveHostCalls(PluginLibraryHostCallObserver observer, void* context)
{
    pluginlib::CurrentObserver() = {observer, observer ? context : nullptr};
}
