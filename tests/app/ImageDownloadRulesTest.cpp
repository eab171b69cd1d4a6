// The download's rules without a network: where a redirect leads and whether
// it is followed, the name the save dialog offers, and the failure reasons.
#include "app/ImageDownloadRules.h"

#include <gtest/gtest.h>

using namespace mosaikon;

// The examples of RFC 3986, 5.4, against its base, and the ones a server sends.
TEST(ImageDownloadRules, RedirectTargetsResolveAsTheStandardSays) {
    // The last segment, "d;p", is what a relative path replaces, so "g" leads to /b/c/g, while
    // "?y" keeps it and swaps the query alone. "../../../g" climbs one level more than /b/c/ has,
    // and the surplus ".." is dropped.
    const char* base = "http://a/b/c/d;p?q";
    const struct {
        const char* reference;
        const char* resolved;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"https://b:8443/x.png", "https://b:8443/x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(ResolveAddress(base, c.reference), c.resolved);
    }
    // This base has no path at all, so the slash between the port and the name has to be added.
    EXPECT_EQ(ResolveAddress("http://127.0.0.1:8080", "a.png"), "http://127.0.0.1:8080/a.png");
}

TEST(ImageDownloadRules, RedirectsStayOnTheWebAndNeverLoseTls) {
    // Going from http up to https is followed and the way back is not. The scheme is matched
    // without regard to case, as "HTTPS:" shows, and a target that is neither http nor https is
    // refused.
    const struct {
        const char* from;
        const char* to;
        bool followed;
    } cases[] = {
        {"http://h/a.png", "http://h/b.png", true},       {"http://h/a.png", "HTTPS://h/b.png", true},
        {"https://h/a.png", "https://g/b.png", true},     {"https://h/a.png", "http://h/b.png", false},
        {"http://h/a.png", "ftp://h/b.png", false},       {"http://h/a.png", "file:///etc/hostname", false},
        {"http://h/a.png", "javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(MayRedirect(c.from, c.to), c.followed);
    }
    for (int status : {301, 302, 303, 307, 308}) EXPECT_TRUE(IsFollowedRedirect(status));
    // Being in the 300s is not enough: 300, 304, 305 and 306 are not followed, so a plain range
    // test would be wrong.
    for (int status : {200, 300, 304, 305, 306, 404}) EXPECT_FALSE(IsFollowedRedirect(status));
}

// A name Windows refuses is never offered either.
TEST(ImageDownloadRules, SuggestedNameIsBareOnEverySystem) {
    // An encoded slash separates like a real one: "..%2F..%2Fetc%2Fcron.png" is offered as
    // "cron.png". Decoded characters that Windows forbids are dropped, which turns a<b>:"|?* into
    // "ab". The query gives no name, an extension already there in other case is not added again,
    // and a name with nothing usable left becomes "image".
    const struct {
        const char* address;
        const char* extension;
        const char* name;
    } cases[] = {
        {"http://h/photos/%E5%86%99%E7%9C%9F%201.jpg", "jpg", "写真 1.jpg"},
        {"http://h/..%2F..%2Fetc%2Fcron.png", "png", "cron.png"},
        {"http://h/a%3Cb%3E%3A%22%7C%3F%2A.gif", "gif", "ab.gif"},
        {"http://h/get?file=a.png", "png", "get.png"},
        {"http://h/x.PNG#top", "png", "x.PNG"},
        {"http://h", "jpg", "image.jpg"},
        {"http://h/...", "jpg", "image.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(SuggestedImageName(c.address, c.extension), c.name);
    }
}

TEST(ImageDownloadRules, ReasonsNameTheirFigures) {
    // The argument is in milliseconds and the text in seconds, without trailing zeros: 300 gives
    // 0.3, 60000 gives 60 and 1250 gives 1.25.
    EXPECT_EQ(StalledReason(300), "サーバーから 0.3 秒間応答がありません");
    EXPECT_EQ(StalledReason(60000), "サーバーから 60 秒間応答がありません");
    EXPECT_EQ(StalledReason(1250), "サーバーから 1.25 秒間応答がありません");
    // The received count is passed first and the full size second, but the sentence names them the
    // other way round.
    EXPECT_EQ(CutShortReason(70000, 200000), "200000 バイトのうち 70000 バイトで接続が切れました");
}
