/*
 * Counts the open scopes and lists the volumes that joined them, all in process-wide variables
 * without a lock. Volumes enter the list through scope_state::Joined; when the outermost scope
 * ends, by Commit or by its destructor, EndAll takes the list and ends each volume's transaction
 * in joining order.
 */
#include "WriteScope.h"

#include <memory>
#include <vector>

#include "Volume.h"

namespace store {

namespace {
int g_depth = 0;
bool g_abandoned = false;
std::vector<std::shared_ptr<Volume>> g_joined;

bool EndAll(bool commit) {
    bool ok = true;
    Error error = Error::kNone;
    std::string message;
    // Take the list first: a commit may close a volume whose last holder is this list.
    std::vector<std::shared_ptr<Volume>> joined;
    joined.swap(g_joined);
    for (auto& volume : joined) {
        // Once a commit fails, the volumes after it are rolled back: if the second of three fails,
        // the first stays committed and the third is undone. The error is copied at once because
        // later EndScope calls may overwrite it.
        if (!volume->EndScope(commit && ok) && commit && ok) {
            ok = false;
            error = LastError();
            message = LastErrorMessage();
        }
    }
    if (!commit) return false;
    if (ok)
        ClearError();
    else
        SetError(error, message);
    return ok;
}
}  // namespace

namespace scope_state {
bool Active() {
    return g_depth > 0;
}
void Joined(std::shared_ptr<Volume> volume) {
    g_joined.push_back(std::move(volume));
}
}  // namespace scope_state

CWriteScope::CWriteScope() {
    m_outermost = g_depth == 0;
    if (m_outermost) g_abandoned = false;
    ++g_depth;
}

CWriteScope::~CWriteScope() {
    Commit();
}

void CWriteScope::Abandon() {
    g_abandoned = true;
}

bool CWriteScope::Commit() {
    if (m_done) return true;
    m_done = true;
    // The depth drops before EndAll runs, so Active() is already false while the volumes commit.
    --g_depth;
    if (!m_outermost) return true;
    bool commit = !g_abandoned;
    g_abandoned = false;
    bool ok = EndAll(commit);
    return ok;
}

bool CWriteScope::Active() {
    return g_depth > 0;
}

}  // namespace store
