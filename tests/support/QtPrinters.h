// How Qt values read in a failed expectation: texts as text (gtest would show
// a QString as a list of raw 2-byte objects), sizes, points, addresses and
// colours by their values. Every test file that compares Qt values includes
// this, so that all of a test program prints them alike. The Qt GUI types
// are printed where their headers are available (programs linked to Qt GUI).
#pragma once

#include <QByteArray>
#include <QChar>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>

#include <ostream>
#include <string_view>

#if __has_include(<QImage>)
#include <QColor>
#include <QImage>
#include <QKeySequence>
#endif

namespace qtprinters {

// Quoted, the characters as they are, control characters escaped.
inline void PrintQuoted(std::string_view utf8, std::ostream* os) {
    static const char* digits = "0123456789ABCDEF";
    *os << '"';
    for (char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\')
            *os << '\\' << ch;
        else if (ch == '\n')
            *os << "\\n";
        else if (ch == '\r')
            *os << "\\r";
        else if (ch == '\t')
            *os << "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            *os << "\\x" << digits[byte >> 4] << digits[byte & 15];
        else
            *os << ch;
    }
    *os << '"';
}

} // namespace qtprinters

inline void PrintTo(const QString& text, std::ostream* os) {
    const QByteArray utf8 = text.toUtf8();
    qtprinters::PrintQuoted(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), os);
}

inline void PrintTo(const QChar& ch, std::ostream* os) {
    PrintTo(QString(ch), os);
    *os << " (U+" << QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0').toStdString() << ")";
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    qtprinters::PrintQuoted(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), os);
}

inline void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << " x " << size.height(); }

inline void PrintTo(const QPoint& point, std::ostream* os) {
    *os << "(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << rect.width() << " x " << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

inline void PrintTo(const QUrl& url, std::ostream* os) { PrintTo(url.toString(), os); }

#if __has_include(<QImage>)

inline void PrintTo(const QColor& colour, std::ostream* os) {
    *os << colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toStdString();
}

inline void PrintTo(const QKeySequence& keys, std::ostream* os) { PrintTo(keys.toString(), os); }

inline void PrintTo(const QImage& image, std::ostream* os) {
    if (image.isNull()) {
        *os << "null image";
        return;
    }
    *os << image.width() << " x " << image.height() << " image, format " << static_cast<int>(image.format());
}

#endif
