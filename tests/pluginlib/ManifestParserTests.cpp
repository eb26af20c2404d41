// The manifest reader on its own: plain C++, built into the Windows test
// program and natively (tools/fuzz builds it beside the fuzzer).
#include <gtest/gtest.h>

#include "pluginlib/ManifestParser.h"

using namespace pluginmanifest;

namespace
{
std::vector<std::string> Ids(const Catalog& catalog)
{
    std::vector<std::string> ids;
    for (const PluginDefinition& plugin : catalog.plugins)
        ids.push_back(plugin.id);
    return ids;
}

std::string Problems(const Catalog& catalog)
{
    std::string text;
    for (const Problem& problem : catalog.problems)
        text += problem.text + "\n";
    return text;
}

const std::string kTool = R"({"name": "Tool", "library": "tool.dll"})";
} // namespace

TEST(ManifestParserTest, PlainFileNames)
{
    for (const char* good : {"tool.dll", "Tool Kit.dll", "a", "x.y.z", "console.dll", "com10.dll", "\xC3\xA9.dll"})
    {
        EXPECT_TRUE(IsPlainFileName(good)) << good;
    }
    for (const char* bad : {"",
                            ".",
                            "..",
                            "..\\x.dll",
                            "sub\\x.dll",
                            "sub/x.dll",
                            "/x.dll",
                            "\\x.dll",
                            "C:x.dll",
                            "C:\\x.dll",
                            "\\\\server\\share\\x.dll",
                            "x.dll:stream",
                            "x?.dll",
                            "x*.dll",
                            "x\".dll",
                            "x<.dll",
                            "x|.dll",
                            "x.dll.",
                            "x.dll ",
                            "tab\t.dll",
                            "NUL",
                            "nul.dll",
                            "CON.txt",
                            "com1.dll",
                            "LPT9",
                            "aux .dll",
                            "CONOUT$"})
    {
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    }
}

TEST(ManifestParserTest, FieldsDefaultsAndMessages)
{
    std::vector<Problem> problems;
    PluginDefinition plugin;
    ASSERT_TRUE(ParsePluginManifest("tool",
                                    "\xEF\xBB\xBF"
                                    R"({"name": "Tool", "program": "%SystemRoot%\\x.exe",
                                      "arguments": "-a", "future field": {"ignored": true},
                                      "messages": [256, "WM_KEYDOWN", 0, "WM_APP"]})",
                                    plugin, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(plugin.id, "tool");
    EXPECT_EQ(plugin.shortName, "Tool");
    EXPECT_EQ(plugin.program, "%SystemRoot%\\x.exe");
    EXPECT_EQ(plugin.arguments, "-a");
    EXPECT_TRUE(plugin.library.empty());
    // Repeats are dropped; the order stays.
    EXPECT_EQ(plugin.messages, (std::vector<std::uint32_t>{256, 0, 0x8000}));
}

TEST(ManifestParserTest, FaultsNameTheFileAndThePosition)
{
    std::vector<Problem> problems;
    PluginDefinition plugin;
    EXPECT_FALSE(ParsePluginManifest("tool", "{\n  \"name\": \"Tool\",\n  oops\n}", plugin, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].pluginId, "tool");
    EXPECT_EQ(problems[0].text,
              "The plug-in \"tool\" is left out: plugins\\tool\\plugin.json is not valid JSON (at line 3, column 3).");

    problems.clear();
    EXPECT_FALSE(ParsePluginManifest("tool", "{\"name\": \"a\xED\xA0\x80\"}", plugin, problems)); // a UTF-8 surrogate
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("is not UTF-8 text (a byte at line 1, column 12"), std::string::npos)
        << problems[0].text;

    problems.clear();
    EXPECT_FALSE(
        ParsePluginManifest("tool", R"({"name": "Tool", "library": "t.dll", "messages": [1.5]})", plugin, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("holds 1.5"), std::string::npos) << problems[0].text;
}

TEST(ManifestParserTest, OrderDuplicatesAndCaseOfIds)
{
    const std::string index = R"({"order": ["zeta", "Alpha", "zeta", "ghost"], "autostart": "ZETA"})";
    const Catalog catalog =
        BuildCatalog(&index, {{"beta", kTool}, {"alpha", kTool}, {"zeta", kTool}, {"Gamma", kTool}});
    EXPECT_EQ(Ids(catalog), (std::vector<std::string>{"zeta", "alpha", "beta", "Gamma"}));
    EXPECT_EQ(catalog.autostart, "zeta");
    const std::string problems = Problems(catalog);
    EXPECT_NE(problems.find("\"zeta\" more than once"), std::string::npos) << problems;
    EXPECT_NE(problems.find("\"ghost\" under \"order\""), std::string::npos) << problems;
    EXPECT_EQ(catalog.problems.size(), 2u) << problems;
}

TEST(ManifestParserTest, FoldersThatDifferOnlyInCaseGiveOnePlugin)
{
    const Catalog catalog = BuildCatalog(nullptr, {{"tool", kTool}, {"TOOL", kTool}});
    EXPECT_EQ(Ids(catalog), (std::vector<std::string>{"TOOL"}));
    ASSERT_EQ(catalog.problems.size(), 1u);
    EXPECT_EQ(catalog.problems[0].pluginId, "tool");
}

TEST(ManifestParserTest, ReferencesToFaultyPluginsAreDroppedAndTakeTheFolderSpelling)
{
    const Catalog catalog =
        BuildCatalog(nullptr, {{"main", R"({"name": "Main", "library": "m.dll", "required": ["HELPER", "broken"],
                                "recommended": ["main", "nobody"]})"},
                               {"helper", kTool},
                               {"broken", "{"}});
    ASSERT_EQ(catalog.plugins.size(), 2u);
    const PluginDefinition& main = catalog.plugins[1];
    ASSERT_EQ(main.id, "main");
    EXPECT_EQ(main.required, std::vector<std::string>{"helper"});
    EXPECT_EQ(main.recommended, std::vector<std::string>{"main"});
    EXPECT_EQ(catalog.problems.size(), 3u) << Problems(catalog);
}
