#pragma once

// How a failed check shows the values it compared: every test source is
// compiled with this header included first (the target zelmora_test_printers
// in tests/CMakeLists.txt), so every binary prints a value one way.
//
// Without it GoogleTest shows a QString as the bytes of each character
// ({ 2-byte object <61-00>, ... }), a C string compared with a QString or a
// string view as an address, and a UTF-16 text with its letters beyond ASCII
// as numbers (u"za\x17C"). Here each is shown as its text, the way GoogleTest
// shows a std::string: escaped, then "As Text:" when it holds letters beyond
// ASCII. A scoped enumeration (the faults and outcomes the program's
// functions report, a document's kind) shows the name of its enumerator and
// its number, "mail::TSmtpFailure::Login (6)", never its bytes; compare such
// values as they are, not cast to int.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zelmora_test {

// A UTF-16 text as UTF-8, an unpaired surrogate as U+FFFD: for messages.
inline std::string Utf8ForMessage(std::u16string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

// The name of an enumerator as the compiler spells it in a function's
// signature ("... [with auto V = mail::TSmtpFailure::Login; ...]"); empty for
// a value that names no enumerator, which it spells as a cast
// ("(mail::TSmtpFailure)9").
template <auto V>
constexpr std::string_view SpelledValue() {
    return __PRETTY_FUNCTION__;
}
template <auto V>
constexpr std::string_view EnumeratorName() {
    constexpr std::string_view spelled = SpelledValue<V>();
    constexpr size_t start = spelled.find("V = ") + 4;
    constexpr std::string_view name =
        spelled.substr(start, spelled.find_first_of(";]", start) - start);
    if constexpr (name.starts_with('('))
        return {};
    else
        return name;
}

// The values whose names are looked up: enough for every enumeration of the
// program (the largest holds fewer than 64 enumerators, numbered from 0 or
// 1); another value prints as its number alone.
inline constexpr int kNamedValues = 64;
template <class E>
inline constexpr int kLeastNamedValue = std::is_signed_v<std::underlying_type_t<E>> ? -1 : 0;

template <class E, int... I>
constexpr std::array<std::string_view, sizeof...(I)> EnumeratorNames(
    std::integer_sequence<int, I...>) {
    return {EnumeratorName<static_cast<E>(I + kLeastNamedValue<E>)>()...};
}

// The name of `value`'s enumerator; empty when it names none.
template <class E>
std::string_view EnumeratorNameOf(E value) {
    static constexpr std::array<std::string_view, kNamedValues> names =
        EnumeratorNames<E>(std::make_integer_sequence<int, kNamedValues>());
    const int64_t place =
        static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)) - kLeastNamedValue<E>;
    return place >= 0 && place < kNamedValues ? names[static_cast<size_t>(place)]
                                              : std::string_view();
}

}  // namespace zelmora_test

namespace testing::internal {

// A scoped enumeration's value as its enumerator's name and its number; one
// that names no enumerator as the type and the number. An unscoped one
// converts to a number, which GoogleTest prints.
template <class E>
requires(std::is_enum_v<E> && !std::is_convertible_v<E, int> && !std::is_const_v<E> &&
         !std::is_volatile_v<E>) class UniversalPrinter<E> {
  public:
    static void Print(const E& value, std::ostream* os) {
        const std::string_view name = ::zelmora_test::EnumeratorNameOf(value);
        // + makes a one-byte number print as a number.
        const auto number = +static_cast<std::underlying_type_t<E>>(value);
        if (name.empty())
            *os << GetTypeName<E>() << "(" << number << ")";
        else
            *os << name << " (" << number << ")";
    }
};

// The data layer's wide text (WideString) as its letters.
template <>
class UniversalPrinter<std::u16string> {
  public:
    static void Print(const std::u16string& text, std::ostream* os) {
        *os << ::testing::PrintToString(::zelmora_test::Utf8ForMessage(text));
    }
};

template <>
class UniversalPrinter<const char16_t*> {
  public:
    static void Print(const char16_t* text, std::ostream* os) {
        if (text == nullptr)
            *os << "NULL";
        else
            UniversalPrinter<std::u16string>::Print(text, os);
    }
};

// A C string compared with a text object is a text, not an address (as
// GoogleTest itself takes it against a std::string).
#define ZELMORA_FORMAT_C_STRING_AS_TEXT(CharType, TextType)                                    \
    template <>                                                                                \
    class FormatForComparison<CharType*, TextType> {                                           \
      public:                                                                                  \
        static std::string Format(CharType* value) { return ::testing::PrintToString(value); } \
    }

ZELMORA_FORMAT_C_STRING_AS_TEXT(char, std::string_view);
ZELMORA_FORMAT_C_STRING_AS_TEXT(const char, std::string_view);

}  // namespace testing::internal

#if __has_include(<QString>)
#include <QByteArray>
#include <QChar>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

// Qt's texts as their letters; found by argument-dependent lookup, as Qt's
// classes are in the global namespace.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << ::testing::PrintToString(text.toStdString());
}
inline void PrintTo(QChar letter, std::ostream* os) {
    *os << "QChar " << ::testing::PrintToString(QString(letter).toStdString());
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << ::testing::PrintToString(bytes.toStdString());
}
inline void PrintTo(const QVariant& value, std::ostream* os) {
    *os << "QVariant(" << value.typeName() << ", "
        << ::testing::PrintToString(value.toString().toStdString()) << ")";
}
inline void PrintTo(const QPoint& point, std::ostream* os) {
    *os << "(" << point.x() << ", " << point.y() << ")";
}
inline void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << " x " << size.height();
}
inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << rect.width() << " x " << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

namespace testing::internal {

ZELMORA_FORMAT_C_STRING_AS_TEXT(char, QString);
ZELMORA_FORMAT_C_STRING_AS_TEXT(const char, QString);
ZELMORA_FORMAT_C_STRING_AS_TEXT(char, QByteArray);
ZELMORA_FORMAT_C_STRING_AS_TEXT(const char, QByteArray);

}  // namespace testing::internal
#endif

#undef ZELMORA_FORMAT_C_STRING_AS_TEXT
