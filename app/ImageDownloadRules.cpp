/*
 * Decides what a listed address allows and turns addresses into file names, redirect targets and
 * message texts, without touching the network or the disk. Split takes an address apart,
 * ResolveAddress combines the parts of two, and Join puts the result together; the file name and
 * the scheme checks need one part only. A Location has to go through ResolveAddress before
 * MayRedirect, which refuses an address without a scheme. Nothing is kept between calls.
 */
#include "app/ImageDownloadRules.h"

#include "app/MosaikonTexts.h"

#include <array>

namespace mosaikon {
namespace {

// ASCII only: CP932 lead and trail bytes are never changed.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// lowerB has to be in lower case already: only a is folded, so a capital in lowerB never matches.
bool EqualsIgnoringCase(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != lowerB[i]) return false;
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           EqualsIgnoringCase(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view lowerSuffix) {
    return text.size() >= lowerSuffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - lowerSuffix.size()), lowerSuffix);
}

struct ImageEnding {
    const char* ending;
    const char* defaultExtension;
    const char* description;
    const char* pattern;
};

// The endings have to be in lower case for the comparison. None is the tail of another, so their
// order does not matter.
const std::array<ImageEnding, 4> IMAGE_ENDINGS{{
    {".jpg", "jpg", "JPEG (*.jpg)", "*.jpg"},
    {".jpeg", "jpeg", "JPEG (*.jpeg)", "*.jpeg"},
    {".png", "png", "PNG (*.png)", "*.png"},
    {".gif", "gif", "GIF (*.gif)", "*.gif"},
}};

// An address in the parts of RFC 3986.
struct Parts {
    std::string scheme;
    // The flags tell an absent part from an empty one: "a?" has a query that is empty, "a" has
    // none, and Join gives each back as it was.
    bool hasAuthority = false;
    std::string authority;
    std::string path;
    bool hasQuery = false;
    std::string query;
    bool hasFragment = false;
    std::string fragment;
};

bool IsSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

Parts Split(std::string_view text) {
    Parts parts;
    const std::size_t colon = text.find(':');
    // A colon ends a scheme only when scheme characters alone precede it, the first a letter: in
    // "a/b:c" the slash rules it out and the text stays a path.
    if (colon != std::string_view::npos && colon > 0) {
        bool scheme = true;
        for (std::size_t i = 0; i < colon && scheme; ++i) scheme = IsSchemeChar(text[i], i == 0);
        if (scheme) {
            parts.scheme = text.substr(0, colon);
            text.remove_prefix(colon + 1);
        }
    }
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        parts.hasFragment = true;
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
        parts.hasQuery = true;
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    if (text.substr(0, 2) == "//") {
        parts.hasAuthority = true;
        const std::size_t slash = text.find('/', 2);
        parts.authority =
            text.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    parts.path = text;
    return parts;
}

std::string Join(const Parts& parts) {
    std::string text;
    if (!parts.scheme.empty()) text += parts.scheme + ':';
    if (parts.hasAuthority) text += "//" + parts.authority;
    text += parts.path;
    if (parts.hasQuery) text += '?' + parts.query;
    if (parts.hasFragment) text += '#' + parts.fragment;
    return text;
}

// RFC 3986, 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
    // For "/a/b/../c" the output grows to "/a/b", then "/../" takes "/b" off and leaves "/c" to
    // read, which gives "/a/c".
    std::string output;
    while (!input.empty()) {
        if (input.substr(0, 3) == "../") {
            input.remove_prefix(3);
        } else if (input.substr(0, 2) == "./") {
            input.remove_prefix(2);
        } else if (input.substr(0, 3) == "/./") {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.substr(0, 4) == "/../" || input == "/..") {
            // The slash behind the dots stays in the input, since it starts the next segment. With
            // an empty output there is nothing to take off, so "/../a" gives "/a".
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t last = output.rfind('/');
            output.resize(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 so that a leading slash moves with its segment; at least one
            // character moves each time, so the loop ends.
            const std::size_t next = input.find('/', 1);
            const std::size_t length = next == std::string_view::npos ? input.size() : next;
            output += input.substr(0, length);
            input.remove_prefix(length);
        }
    }
    return output;
}

std::string LowerScheme(std::string_view address) {
    std::string scheme = Split(address).scheme;
    for (char& c : scheme) c = LowerAscii(c);
    return scheme;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there and be hexadecimal, otherwise the '%' stays as it is, as in
        // "50%" or "%zz". Decoded text is not read again: "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string SecondsText(int milliseconds) {
    std::string text = std::to_string(milliseconds / 1000);
    if (const int rest = milliseconds % 1000; rest != 0) {
        // The added 1000 keeps the leading zeros: a rest of 50 becomes "1050", then "050", then
        // "05", so 1050 ms read "1.05".
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        text += '.' + fraction;
    }
    return text;
}

// text with "%1" (and "%2") replaced.
std::string Filled(std::string text, const std::string& first, const std::string& second = {}) {
    if (const std::size_t at = text.find("%2"); at != std::string::npos) text.replace(at, 2, second);
    if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, first);
    return text;
}

} // namespace

bool CanOpenInBrowser(std::string_view text) {
    return StartsWithIgnoringCase(text, "http://") || StartsWithIgnoringCase(text, "https://");
}

bool CanDownloadImage(std::string_view text) {
    return CanOpenInBrowser(text) && SaveChoiceFor(text).has_value();
}

const ListCommandItem* ListCommandOf(int command) {
    for (const ListCommandItem& item : LIST_COMMANDS)
        if (item.command == command) return &item;
    return nullptr;
}

std::optional<ImageSaveChoice> SaveChoiceFor(std::string_view address) {
    for (const ImageEnding& e : IMAGE_ENDINGS)
        if (EndsWithIgnoringCase(address, e.ending))
            return ImageSaveChoice{e.defaultExtension, {e.description, e.pattern}};
    return std::nullopt;
}

std::string SuggestedImageName(std::string_view address, const std::string& extension) {
    // Decoding before the cut makes an encoded slash count as a separator: "/x/..%2Fa%3A1.PNG"
    // becomes "/x/../a:1.PNG", the name is cut to "a:1.PNG", and the filter leaves "a1.PNG".
    const std::string path = PercentDecoded(Split(address).path);
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // a bare name: nothing that leaves the folder, hides the file or cannot
    // be typed, and nothing Windows refuses in a name
    std::erase_if(name, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos;
    });
    // Leading dots go after the filter, because it can bring one to the front, as in ":.a". A name
    // of dots alone ends up empty and gets the stem.
    name.erase(0,
               name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
    if (name.empty()) name = SUGGESTED_IMAGE_STEM;
    const std::string suffix = "." + extension;
    // With "png", "a1.PNG" stays as it is and "get" becomes "get.png". The extension has to come
    // in lower case.
    if (!EndsWithIgnoringCase(name, suffix)) name += suffix;
    return name;
}

bool IsFollowedRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string ResolveAddress(std::string_view base, std::string_view reference) {
    const Parts b = Split(base);
    const Parts r = Split(reference);
    Parts t;
    if (!r.scheme.empty()) {
        t = r;
        t.path = RemoveDotSegments(r.path);
        return Join(t);
    }
    t.scheme = b.scheme;
    if (r.hasAuthority) {
        t.hasAuthority = true;
        t.authority = r.authority;
        t.path = RemoveDotSegments(r.path);
        t.hasQuery = r.hasQuery;
        t.query = r.query;
    } else {
        t.hasAuthority = b.hasAuthority;
        t.authority = b.authority;
        if (r.path.empty()) {
            t.path = b.path;
            t.hasQuery = r.hasQuery || b.hasQuery;
            t.query = r.hasQuery ? r.query : b.query;
        } else {
            if (r.path[0] == '/') {
                t.path = RemoveDotSegments(r.path);
            } else if (b.hasAuthority && b.path.empty()) {
                t.path = RemoveDotSegments("/" + r.path);
            } else {
                // The base's last segment gives way to the reference: "/a/b.png" and "../c.png"
                // join to "/a/../c.png", which is reduced to "/c.png".
                const std::size_t slash = b.path.rfind('/');
                t.path = RemoveDotSegments((slash == std::string::npos ? "" : b.path.substr(0, slash + 1)) +
                                           r.path);
            }
            t.hasQuery = r.hasQuery;
            t.query = r.query;
        }
    }
    // The fragment comes from the reference alone; the base's is dropped.
    t.hasFragment = r.hasFragment;
    t.fragment = r.fragment;
    return Join(t);
}

bool MayRedirect(std::string_view from, std::string_view to) {
    // Compared in lower case, so that "HTTPS" to "http" is refused as well.
    const std::string target = LowerScheme(to);
    if (target != "http" && target != "https") return false;
    return !(LowerScheme(from) == "https" && target == "http");
}

std::string HttpErrorMessage(const std::string& address, int status, const std::string& reason) {
    std::string text =
        std::string(DOWNLOAD_FAILED) + address + "\n" + DOWNLOAD_SERVER_STATUS + std::to_string(status);
    if (!reason.empty()) text += " " + reason;
    return text;
}

std::string RedirectLoopMessage(const std::string& target) {
    return std::string(DOWNLOAD_FAILED) + DOWNLOAD_REDIRECT_LOOP + target;
}

std::string RefusedRedirectMessage(const std::string& target) {
    return std::string(DOWNLOAD_FAILED) + DOWNLOAD_REDIRECT_REFUSED + target;
}

std::string TooLargeMessage(const std::string& address, long long limitBytes) {
    // The shift turns bytes into whole MiB, rounded down: 268435456 gives 256.
    return std::string(DOWNLOAD_FAILED) + DOWNLOAD_TOO_LARGE + std::to_string(limitBytes >> 20) +
           DOWNLOAD_TOO_LARGE_END + address;
}

std::string CertificateErrorMessage(const std::string& error) {
    return std::string(DOWNLOAD_FAILED) + DOWNLOAD_CERTIFICATE + error;
}

std::string TransferErrorMessage(const std::string& address, const std::string& reason) {
    return std::string(DOWNLOAD_FAILED) + address + "\n" + DOWNLOAD_TRANSFER_ERROR + reason;
}

std::string StalledReason(int stalledMs) { return Filled(DOWNLOAD_STALLED, SecondsText(stalledMs)); }

// The text names the announced count before the received one, so the values are matched by their
// marks, not by position.
std::string CutShortReason(long long received, long long announced) {
    return Filled(DOWNLOAD_CUT_SHORT, std::to_string(received), std::to_string(announced));
}

} // namespace mosaikon
