/*
 * Hands each message to a single process-wide hook, or prints it to standard error while none is
 * installed.
 */
#include "MessageBox.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<MessageBoxHook> g_hook{nullptr};
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    return g_hook.exchange(hook);
}

int ShowMessageBox(const CString& text, const CString& caption, unsigned style) {
    // Loaded once, so a hook removed concurrently cannot turn null between test and call.
    if (MessageBoxHook hook = g_hook.load()) return hook(text, caption, style);
    std::string line = caption.IsEmpty() ? text.ToUtf8() : caption.ToUtf8() + ": " + text.ToUtf8();
    std::fprintf(stderr, "%s\n", line.c_str());
    return kIdOk;
}
