// Property lists into Values, and the conversions readers of those values rely on.
#include "engine/app/Engine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/PlistReader.h"
#include "support/Files.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Wrats the body in a sound header and root dictionary, so a test spells out only its keys and
// values.
std::string plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)" +
           body + "</dict></plist>";
}

TEST(PlistTest, EveryValueKindIsRead) {
    const ValueMap map = readPlistString(plist(R"(
        <key>text</key><string>Hello &amp; “welcome”</string>
        <key>empty</key><string/>
        <key>count</key><integer>-42</integer>
        <key>huge</key><integer>9999999999</integer>
        <key>ratio</key><real>0.25</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>list</key><array><integer>1</integer><string>two</string><dict><key>k</key><real>3</real></dict></array>
        <key>nested</key><dict><key>inner</key><dict><key>deep</key><string>x</string></dict></dict>
    )"),
                                         "kinds.plist");
    EXPECT_EQ(map.at("text").asString(), "Hello & “welcome”");
    // Checked apart from the text, because a null Value also converts to "".
    EXPECT_TRUE(map.at("empty").isString());
    EXPECT_EQ(map.at("empty").asString(), "");
    EXPECT_EQ(map.at("count").asInt(), -42);
    EXPECT_DOUBLE_EQ(map.at("huge").asDouble(), 9999999999.0); // too big for an int: kept exactly
    EXPECT_FLOAT_EQ(map.at("ratio").asFloat(), 0.25f);
    EXPECT_TRUE(map.at("yes").asBool());
    EXPECT_FALSE(map.at("no").asBool());
    const ValueVector& list = map.at("list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asString(), "two");
    // The element is a real, yet it can be read as an int.
    EXPECT_EQ(list[2].asValueMap().at("k").asInt(), 3);
    EXPECT_EQ(map.at("nested").asValueMap().at("inner").asValueMap().at("deep").asString(), "x");
}

TEST(PlistTest, DamagedListsGiveAnEmptyMapAndOneLineNamingTheFile) {
    // Not used by name again, but readPlistFile at the end looks files up through the engine's
    // file settings.
    const engine::Engine context;
    // Each pair is a label for failure messages and the text to read. Cases built with plist() are
    // damaged only in the body, where "unclosed element" makes the string run into the closing
    // dict tag. The others replace the whole document.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not XML", "this is not xml"},
        {"unclosed element", plist("<key>a</key><string>b")},
        {"key without value", plist("<key>a</key>")},
        {"two keys in a row", plist("<key>a</key><key>b</key><string>c</string>")},
        {"value without key", plist("<string>orphan</string>")},
        {"unknown element", plist("<key>a</key><colour>red</colour>")},
        {"integer without digits", plist("<key>a</key><integer>ten</integer>")},
        {"top level is an array", "<plist><array/></plist>"},
        {"empty text", ""},
    };
    setLogCaptureEnabled(true);
    for (const auto& [what, xml] : cases) {
        takeLogCapture();
        // The second argument is only the name to report; the text comes from the first.
        EXPECT_TRUE(readPlistString(xml, "lang/bad.xml").empty()) << what;
        const std::string logged = takeLogCapture();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(logged.rfind("warning: lang/bad.xml: ", 0), 0u) << what << ": " << logged;
        // Counting newlines catches a reader that reports the same damage twice.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << what;
    }
    takeLogCapture();
    EXPECT_TRUE(readPlistFile("no/such/file.plist").empty());
    EXPECT_NE(takeLogCapture().find("no/such/file.plist"), std::string::npos);
    setLogCaptureEnabled(false);
}

TEST(PlistTest, AFileIsFoundThroughTheSearchPaths) {
    engine::Engine context;
    // The slash is added here because the paths below are made by plain appending.
    const std::string dir = katest::makeTempDir() + "/";
    ASSERT_TRUE(FileUtils::createDirectory(dir + "effect"));
    ASSERT_TRUE(katest::writeFile(plist("<key>maxParticles</key><real>80</real>"), dir + "effect/p.plist"));
    context.files().setResourceRoot(dir);
    // The file lies in the effect folder directly under the root, so finding it through
    // "res/effect" relies on a leading "res" standing for the resource root. The first path,
    // "res", does not hold it, so the search has to go on to the second.
    context.files().setSearchPaths({"res", "res/effect"});
    EXPECT_EQ(readPlistFile("p.plist").at("maxParticles").asInt(), 80);
}

TEST(ValueTest, ConversionsBetweenKinds) {
    // One value and what each of the four conversions must make of it.
    struct Case {
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Fractions are cut towards zero for int (2.5 gives 2, -0.75 gives 0), while asBool looks at
    // the uncut number, so -0.75 is still true. A number too big for int stops at the largest one:
    // 1e12 gives 2147483647. Strings yield the number they begin with ("3.5px" gives 3.5) or 0;
    // the word "true" is true although its number is 0. Null, maps and lists convert to false,
    // zero and "".
    const std::vector<Case> cases = {
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(false), false, 0, 0.0, "false"},
        {Value(7), true, 7, 7.0, "7"},
        {Value(-3), true, -3, -3.0, "-3"},
        {Value(2.5), true, 2, 2.5, "2.5"},
        {Value(-0.75), true, 0, -0.75, "-0.75"},
        {Value(1e12), true, 2147483647, 1e12, "1000000000000"},
        {Value("12"), true, 12, 12.0, "12"},
        {Value("3.5px"), true, 3, 3.5, "3.5px"},
        {Value("true"), true, 0, 0.0, "true"},
        {Value("0"), false, 0, 0.0, "0"},
        {Value("abc"), false, 0, 0.0, "abc"},
        {Value(""), false, 0, 0.0, ""},
        {Value(ValueMap{{"a", Value(1)}}), false, 0, 0.0, ""},
        {Value(ValueVector{Value(1)}), false, 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        // Null, the empty string, the map and the list all have an empty text, so a failure in any
        // of them shows the same label.
        const std::string what = "value " + c.asString;
        EXPECT_EQ(c.value.asBool(), c.asBool) << what;
        EXPECT_EQ(c.value.asInt(), c.asInt) << what;
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble) << what;
        EXPECT_EQ(c.value.asString(), c.asString) << what;
    }
    // Asking for a container the value does not hold gives an empty one, so readers can loop over
    // it without checking the kind first.
    EXPECT_TRUE(Value(5).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
    EXPECT_TRUE(Value().isNull());
}

} // namespace
