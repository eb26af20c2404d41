// libFuzzer target for the manifest reader: the input is split into a
// plugins.json and up to eight plugin.json files, and the whole catalog is
// built from them. The reader must never crash, hang or read out of bounds,
// and what it accepts must hold what it promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pluginlib/ManifestParser.h"

namespace
{
// Parts of the input are separated by this line; the first part is
// plugins.json unless it is empty.
const std::string kSeparator = "\n--next--\n";

void Require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (std::size_t start = 0;;)
    {
        const std::size_t end = input.find(kSeparator, start);
        parts.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos || parts.size() == 9)
            break;
        start = end + kSeparator.size();
    }

    const std::string* index = parts[0].empty() ? nullptr : &parts[0];
    std::vector<pluginmanifest::PluginFolder> folders;
    static const char* const kIds[] = {"alpha", "Beta", "gamma", "ALPHA", "delta", "e", "f", "g"};
    for (std::size_t i = 1; i < parts.size(); ++i)
        folders.push_back({kIds[i - 1], parts[i]});

    const pluginmanifest::Catalog catalog = pluginmanifest::BuildCatalog(index, folders);

    Require(catalog.plugins.size() <= folders.size());
    for (const pluginmanifest::PluginDefinition& plugin : catalog.plugins)
    {
        Require(!plugin.name.empty() && !plugin.shortName.empty());
        Require(plugin.library.empty() != plugin.program.empty());
        Require(plugin.library.empty() || pluginmanifest::IsPlainFileName(plugin.library));
        Require(plugin.icon.empty() || pluginmanifest::IsPlainFileName(plugin.icon));
        Require(plugin.messages.size() <= pluginmanifest::kMaxForwardedMessages);
        for (const std::uint32_t message : plugin.messages)
        {
            Require(message <= 0xFFFF);
            for (const pluginmanifest::ReservedMessage& reserved : pluginmanifest::FixedReservedMessages())
                Require(message != reserved.value);
        }
        for (const auto* list : {&plugin.required, &plugin.recommended})
        {
            for (std::size_t i = 0; i < list->size(); ++i)
            {
                const std::string& id = (*list)[i];
                Require(id != plugin.id);
                Require(std::find(list->begin() + i + 1, list->end(), id) == list->end());
                bool listed = false;
                for (const pluginmanifest::PluginDefinition& other : catalog.plugins)
                    listed |= other.id == id;
                Require(listed);
            }
        }
    }
    if (!catalog.autostart.empty())
    {
        bool listed = false;
        for (const pluginmanifest::PluginDefinition& plugin : catalog.plugins)
            listed |= plugin.id == catalog.autostart;
        Require(listed);
    }
    for (const pluginmanifest::Problem& problem : catalog.problems)
        Require(!problem.text.empty());
    return 0;
}
