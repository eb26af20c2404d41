// The table of manifests that the SDK's JSON schemas are checked against
// (manifest-cases.json): the library must accept exactly the cases marked
// accepted, so that the schemas and the library cannot drift apart unnoticed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pluginlib/ManifestParser.h"

using namespace pluginmanifest;

namespace
{
// The table, built into the program: manifest-cases.json as a string.
const char kCases[] =
#include "ManifestCases.inc"
    ;

const nlohmann::json& Cases()
{
    static const nlohmann::json cases = nlohmann::json::parse(kCases);
    return cases;
}

std::string Problems(const std::vector<Problem>& problems)
{
    std::string text;
    for (const Problem& problem : problems)
        text += problem.text + "\n";
    return text;
}
} // namespace

TEST(ManifestCaseTest, PluginManifests)
{
    ASSERT_GT(Cases()["plugin"].size(), 40u);
    for (const nlohmann::json& row : Cases()["plugin"])
    {
        std::vector<Problem> problems;
        PluginDefinition plugin;
        const bool accepted = ParsePluginManifest("tool", row["manifest"].dump(), plugin, problems);
        EXPECT_EQ(accepted, row["accepted"].get<bool>())
            << row["case"].get<std::string>() << ": " << row["manifest"].dump() << "\n"
            << Problems(problems);
    }
}

TEST(ManifestCaseTest, IndexFiles)
{
    const std::string tool = R"({"name": "Tool", "library": "tool.dll"})";
    for (const nlohmann::json& row : Cases()["index"])
    {
        const std::string index = row["manifest"].dump();
        const Catalog catalog = BuildCatalog(&index, {{"a", tool}, {"b", tool}});
        EXPECT_EQ(catalog.problems.empty(), row["accepted"].get<bool>())
            << row["case"].get<std::string>() << ": " << index << "\n"
            << Problems(catalog.problems);
    }
}

TEST(ManifestCaseTest, MinimumHostVersionLaterThanThisOne)
{
    std::vector<Problem> problems;
    PluginDefinition plugin;
    EXPECT_TRUE(ParsePluginManifest("tool", R"({"name": "T", "library": "t.dll", "minimumHostVersion": "1.0.0"})",
                                    plugin, problems));
    EXPECT_FALSE(ParsePluginManifest("tool", R"({"name": "T", "library": "t.dll", "minimumHostVersion": "1.0.1"})",
                                     plugin, problems));
    // Numbers compare as numbers, and the version is checked before the other rules.
    EXPECT_FALSE(ParsePluginManifest("tool", R"({"name": "T", "minimumHostVersion": "1.10"})", plugin, problems));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].text,
              "The plug-in \"tool\" is left out: it needs Tessmoor 1.0.1 or later (\"minimumHostVersion\" in "
              "plugins\\tool\\plugin.json), and this is Tessmoor " +
                  std::string(HostVersion()) + ".");
    EXPECT_EQ(problems[0].field, "minimumHostVersion");
    EXPECT_TRUE(problems[0].leftOut);
    EXPECT_NE(problems[1].text.find("needs Tessmoor 1.10 or later"), std::string::npos) << problems[1].text;
    EXPECT_EQ(std::string(HostVersion()), "1.0.0");
}
