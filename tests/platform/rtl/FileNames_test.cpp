// The rule every name given to the disk and to an FTP server keeps.
#include "platform/rtl/FileNames.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePage.h"

namespace {

TEST(FileNames, TheNthNameOfAFileHasItsNumberBeforeTheExtension)
{
    struct Case {
        std::string name;
        int n;
        std::string nth;
    };
    for (const Case& c : {Case{"a.xml", 1, "a.xml"}, Case{"a.xml", 2, "a_2.xml"}, Case{"a.xml_arch", 3, "a_3.xml_arch"},
                          Case{"lista", 2, "lista_2"}, Case{"/x.y/lista", 2, "/x.y/lista_2"},
                          Case{"/x/a.b.xml", 10, "/x/a.b_10.xml"}})
        EXPECT_EQ(NthFileName(c.name, c.n), c.nth) << c.name << " " << c.n;
}

// A name is whole while its UTF-8 fits the 255 bytes a file system holds,
// and past that keeps the prefix, as much of the head as fits, a mark of the
// whole name, "_n" past the first, and the extension: at the edge and
// beyond, with Polish letters two bytes each; two names cut to one head stay
// apart.
TEST(FileNames, ANameIsWholeWhileItFitsAndCutPastItKeepsPrefixHeadMarkAndExtension)
{
    for (const char letter : {'d', '\xB9'}) {
        for (size_t letters = 110; letters <= 245; ++letters) {
            const std::string head = "imp_dok_0001_" + std::string(letters, letter);
            const std::string name = head + "a.xml";
            const size_t bytes = Cp1250ToUtf8("err_" + name).size();
            if (bytes < 245 || bytes > 265)
                continue;
            SCOPED_TRACE(std::to_string(bytes) + (letter == 'd' ? " bytes" : " bytes, two a letter"));
            for (int n : {1, 2}) {
                const std::string result = FileNameWithin("err_", name, n);
                EXPECT_LE(Cp1250ToUtf8(result).size(), LongestFileName);
                EXPECT_TRUE(FileNameFits(result));
                const std::string whole = NthFileName("err_" + name, n);
                EXPECT_EQ(FileNameFits(whole), Cp1250ToUtf8(whole).size() <= 255);
                if (FileNameFits(whole)) {
                    EXPECT_EQ(result, whole);
                    continue;
                }
                const std::string tail = "_" + FileNameMark(name) + (n > 1 ? "_2" : "") + ".xml";
                EXPECT_EQ(result.rfind("err_imp_dok_0001_", 0), 0u) << result;
                ASSERT_GT(result.size(), tail.size());
                EXPECT_EQ(result.substr(result.size() - tail.size()), tail);
                EXPECT_EQ(head.rfind(result.substr(4, result.size() - 4 - tail.size()), 0), 0u);
                EXPECT_GE(Cp1250ToUtf8(result).size(), 254u);
                EXPECT_NE(result, FileNameWithin("err_", head + "b.xml", n));
            }
        }
    }
}

// The mark names the side files and the cut names an earlier run left: it
// is FNV-1a, whose published values it gives.
TEST(FileNames, TheMarkIsTheFnv1aHashOfTheName)
{
    EXPECT_EQ(Fnv1aHex(""), "cbf29ce484222325");
    EXPECT_EQ(Fnv1aHex("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(FileNameMark("foobar"), "85944171f73967e8");
}

}  // namespace
