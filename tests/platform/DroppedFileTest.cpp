// A file dropped onto a window gives its text, read as a text file is read
// everywhere (CP932 as it is, UTF-8 converted or kept), or a refusal naming
// the file: no regular file, too large, or bytes that are no text.
#include "platform/DroppedFile.h"

#include "platform/TextCodec.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DroppedFile, TextFilesGiveTheirTextAndOthersARefusalNamingThem) {
    TempFolder folder;
    const std::string kanji = platform::Utf8ToCp932("漢字のテキスト");
    struct Case {
        const char* name;
        std::string content;
        std::optional<std::string> bytes; // none: refused
        bool keptAsUtf8;
        const char* refusal;
    };
    const Case cases[] = {
        {"cp932.txt", kanji, kanji, false, ""},
        {"utf8.txt", "漢字のテキスト", kanji, false, ""},
        {"bom.txt", "\xEF\xBB\xBF漢字のテキスト", kanji, false, ""},
        {"emoji.txt", "笑顔😀", std::string("笑顔😀"), true, ""},
        {"zero.txt", std::string("ab\0cd", 5), std::nullopt, false,
         "zero.txt はテキストファイルではありません。"},
        {"large.txt", std::string(platform::MAX_DROPPED_FILE_SIZE + 1, 'a'), std::nullopt, false,
         "large.txt は大きすぎます (1 MB まで)。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder / c.name, c.content);
        const platform::DroppedText dropped = platform::TextOfDroppedFile(folder / c.name);
        if (!c.bytes) {
            EXPECT_FALSE(dropped.text);
            EXPECT_EQ(dropped.refusal, c.refusal);
            continue;
        }
        ASSERT_TRUE(dropped.text) << dropped.refusal;
        EXPECT_EQ(dropped.text->bytes, *c.bytes);
        EXPECT_EQ(dropped.text->keptAsUtf8, c.keptAsUtf8);
    }
    const platform::DroppedText folderDrop = platform::TextOfDroppedFile(folder / "");
    EXPECT_FALSE(folderDrop.text);
    EXPECT_NE(folderDrop.refusal.find("はファイルではありません。"), std::string::npos) << folderDrop.refusal;
}

} // namespace
