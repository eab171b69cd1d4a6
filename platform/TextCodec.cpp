#include "platform/TextCodec.h"
#include "platform/Cp932Conversion.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
using codec::IsAscii;

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Decodes one well-formed UTF-8 sequence at pos; false for anything else
// (overlong forms, surrogates, values above U+10FFFF, truncated sequences).
bool NextCodePoint(std::string_view s, std::size_t& pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        return false;
    }
    if (s.size() - pos < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    pos += length;
    return true;
}

struct CharacterCount {
    std::size_t total = 0;
    std::size_t ascii = 0;
    bool operator==(const CharacterCount&) const = default;
};

CharacterCount CountUtf8(std::string_view utf8) {
    CharacterCount count;
    std::size_t pos = 0;
    char32_t cp;
    while (pos < utf8.size() && NextCodePoint(utf8, pos, cp)) {
        ++count.total;
        if (cp < 0x80) ++count.ascii;
    }
    return count;
}

CharacterCount CountCp932(std::string_view cp932) {
    CharacterCount count;
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp932[i]);
        ++count.total;
        if (c < 0x80)
            ++count.ascii;
        else if (IsCp932LeadByte(c))
            ++i;
    }
    return count;
}

// One iconv descriptor per thread and direction, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can into out. Returns iconv's result; the input
    // view is advanced past what was converted and errno tells why it stopped.
    std::size_t Convert(std::string_view& in, std::string& out, std::size_t& irreversible) {
        char buffer[1024];
        for (;;) {
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            in.remove_prefix(in.size() - inLeft);
            if (result != static_cast<std::size_t>(-1)) {
                irreversible += result;
                return result;
            }
            if (error != E2BIG) {
                errno = error;
                return result;
            }
        }
    }

    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

Converter& ToCp932() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& FromCp932() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

} // namespace

// The CP932 bytes of a UTF-8 text, or false when a character cannot be held.
// Besides iconv's own refusals, this rejects what glibc converts without
// keeping: the yen sign and overline become the ASCII backslash and tilde
// (which read back as those), and the Unicode tag characters are dropped.
// Comparing character counts on both sides catches either.
bool codec::ConvertToCp932(std::string_view utf8, std::string& cp932) {
    if (!IsValidUtf8(utf8)) return false;
    Converter& converter = ToCp932();
    if (!converter.Valid()) return false;
    converter.Reset();
    cp932.clear();
    cp932.reserve(utf8.size());
    std::string_view in = utf8;
    std::size_t irreversible = 0;
    if (converter.Convert(in, cp932, irreversible) == static_cast<std::size_t>(-1) || irreversible != 0)
        return false;
    return CountUtf8(utf8) == CountCp932(cp932);
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    char32_t cp;
    while (pos < bytes.size()) {
        if (!NextCodePoint(bytes, pos, cp)) return false;
    }
    return true;
}

std::string NativeToCp932(std::string_view native) { return Utf8ToCp932(native); }

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    std::string utf8;
    utf8.reserve(cp932.size() * 3 / 2);
    Converter& converter = FromCp932();
    if (!converter.Valid()) {
        // Without the codec only ASCII can be shown as it is.
        for (unsigned char c : cp932) {
            if (c < 0x80)
                utf8 += static_cast<char>(c);
            else
                utf8 += REPLACEMENT_CHARACTER;
        }
        return utf8;
    }
    converter.Reset();
    std::string_view in = cp932;
    std::size_t irreversible = 0;
    while (!in.empty()) {
        if (converter.Convert(in, utf8, irreversible) != static_cast<std::size_t>(-1)) break;
        // One mark per bad character: a lead byte with a proper trail byte is
        // one unmapped character; otherwise only the offending byte is skipped
        // so that a following ASCII character survives.
        utf8 += REPLACEMENT_CHARACTER;
        const auto lead = static_cast<unsigned char>(in[0]);
        const bool pair =
            in.size() >= 2 && IsCp932LeadByte(lead) && IsCp932TrailByte(static_cast<unsigned char>(in[1]));
        in.remove_prefix(pair ? 2 : 1);
        converter.Reset();
    }
    return utf8;
}

} // namespace platform
