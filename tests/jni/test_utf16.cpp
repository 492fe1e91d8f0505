// Text crosses into Java as UTF-16 and comes back as UTF-8 without loss; malformed text is
// replaced, never fatal.
#include "JavaTestVM.h"

#include "engine/jni/JavaString.h"
#include "engine/jni/Utf16.h"

#include <gtest/gtest.h>

namespace {

using engine::jni::JavaString;
using engine::jni::utf16ToUtf8;
using engine::jni::utf8ToUtf16;

class Utf16 : public katest::JniTest {};

// Copies the characters before releasing them. The length comes from GetStringLength because a
// Java string may hold zero characters and the buffer need not end with one.
std::u16string javaChars(JNIEnv* env, jstring s) {
    const jchar* chars = env->GetStringChars(s, nullptr);
    std::u16string out(reinterpret_cast<const char16_t*>(chars),
                       static_cast<std::size_t>(env->GetStringLength(s)));
    env->ReleaseStringChars(s, chars);
    return out;
}

TEST_F(Utf16, WellFormedTextConvertsBothWays) {
    // The last row gives its length (3 + 1 + 6 = 10), since a literal read as a C string would end
    // at the zero character.
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"plain ASCII", u"plain ASCII"},
        {"été", u"été"},
        {"能量", u"能量"},
        {"😀", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"}, // U+10FFFF, the last code point
        {std::string("nul\0inside", 10), std::u16string(u"nul\0inside", 10)},
    };
    JNIEnv* env = katest::javaEnv();
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
        JavaString java(env, c.utf8);
        // Stops the test here, as the lines below hand this reference to JNI calls.
        ASSERT_NE(java.get(), nullptr);
        EXPECT_EQ(javaChars(env, java.get()), c.utf16) << c.utf8;
        EXPECT_EQ(JavaString::toUtf8(env, java.get()), c.utf8);
    }
}

TEST_F(Utf16, MalformedTextBecomesReplacementCharacters) {
    // A whole bad sequence yields one U+FFFD, not one per byte: the three bytes ED A0 80 give a
    // single character. A valid byte after a truncated sequence survives, so E8 83 'z' keeps its
    // 'z'.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at the end", "ok\xE8\x83", u"ok\uFFFD"},
        {"truncated in the middle", "\xE8\x83z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.name;
    }
}

TEST_F(Utf16, LoneSurrogatesFromJavaBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(u"a\xD83D"), "a\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(u"\xDE00z"), "\xEF\xBF\xBDz");
    // The first D83D is followed by another high surrogate, so it is replaced alone; the second
    // pairs with DE00 into U+1F600, the bytes F0 9F 98 80.
    EXPECT_EQ(utf16ToUtf8(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

TEST_F(Utf16, NullJavaStringReadsAsEmpty) {
    EXPECT_EQ(JavaString::toUtf8(katest::javaEnv(), nullptr), "");
}

} // namespace
