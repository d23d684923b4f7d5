// Splits a text at each occurrence of a delimiter text, front to back.
#pragma once

#include "CString.h"

class CTokenizer {
  public:
    CTokenizer() = default;
    CTokenizer(const CString& text, const CString& delimiter) : m_remaining(text), m_delimiter(delimiter) {}

    void SetText(const CString& text) { m_remaining = text; }
    void SetDelimiter(const CString& delimiter) { m_delimiter = delimiter; }

    // True while some text remains.
    bool HasMore() const { return !m_remaining.IsEmpty(); }

    // The text before the next delimiter, which is consumed with it; the whole remaining text when no
    // delimiter is left (or the delimiter is empty). Two delimiters in a row give an empty token.
    // Empty once nothing remains.
    CString NextToken();

  private:
    CString m_remaining;
    CString m_delimiter;
};
