// UTF-16 text, the system's string type. Built from u"..." literals and from UTF-8, gives both back.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/printf.h>

class CString {
  public:
    CString() = default;
    CString(const char16_t* text) : m_text(text ? text : u"") {}
    CString(std::u16string text) : m_text(std::move(text)) {}
    CString(std::u16string_view text) : m_text(text) {}
    // UTF-8 text; invalid sequences become U+FFFD.
    CString(const char* utf8) : m_text(Utf8ToUtf16(utf8 ? std::string_view(utf8) : std::string_view())) {}
    CString(const std::string& utf8) : m_text(Utf8ToUtf16(utf8)) {}
    static CString FromUtf8(std::string_view utf8) { return CString(Utf8ToUtf16(utf8)); }

    const std::u16string& str() const { return m_text; }
    const char16_t* c_str() const { return m_text.c_str(); }
    operator std::u16string_view() const { return m_text; }
    std::string ToUtf8() const { return Utf16ToUtf8(m_text); }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    // Sets the length to `length` units (keeping the leading ones, new ones zero) and returns the units
    // to write, valid until the string next changes; the memory is reused when it is large enough.
    char16_t* GetBufferSetLength(int length) {
        m_text.resize(static_cast<std::size_t>(length));
        return m_text.data();
    }
    char16_t GetAt(int i) const { return m_text[static_cast<std::size_t>(i)]; }
    char16_t operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char16_t c) { m_text[static_cast<std::size_t>(i)] = c; }

    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(char16_t c) {
        m_text += c;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, char16_t c) { return a += c; }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) += b; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.m_text <=> b.m_text;
    }

    // Code-unit order (0 when equal), as MFC's Compare.
    int Compare(const CString& other) const { return m_text.compare(other.m_text); }
    // Linguistic order ignoring case (ICU root collator, secondary strength).
    int CompareNoCase(const CString& other) const;
    // Linguistic order, case-sensitive (tertiary strength).
    int Collate(const CString& other) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(char16_t c, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t c) const;
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim() {
        TrimRight();
        return TrimLeft();
    }
    CString& MakeUpper();
    CString& MakeLower();
    int Replace(const CString& from, const CString& to);

    // printf-style formatting for the resource formats ("%s", "%d", "%.2f", "%%", ...); "%s" takes a
    // CString, a UTF-8 char pointer or a std::string.
    template <typename... Args>
    void Format(const CString& format, const Args&... args) {
        *this = FormatText(format, args...);
    }
    template <typename... Args>
    static CString FormatText(const CString& format, const Args&... args) {
        return FromUtf8(fmt::sprintf(format.ToUtf8(), FormatArg(args)...));
    }

    static std::u16string Utf8ToUtf16(std::string_view utf8);
    static std::string Utf16ToUtf8(std::u16string_view utf16);

  private:
    template <typename T>
    static const T& FormatArg(const T& value) {
        return value;
    }
    static std::string FormatArg(const CString& value) { return value.ToUtf8(); }
    static std::string FormatArg(const char16_t* value) { return Utf16ToUtf8(value ? value : u""); }

    std::u16string m_text;
};

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};
