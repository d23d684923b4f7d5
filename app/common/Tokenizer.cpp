#include "common/Tokenizer.h"

CString CTokenizer::NextToken() {
    // An empty delimiter would match at the front forever; the rest is then one token.
    const int at = m_delimiter.IsEmpty() ? -1 : m_remaining.Find(m_delimiter);
    if (at < 0) {
        CString token = m_remaining;
        m_remaining.Empty();
        return token;
    }
    CString token = m_remaining.Left(at);
    m_remaining = m_remaining.Mid(at + m_delimiter.GetLength());
    return token;
}
