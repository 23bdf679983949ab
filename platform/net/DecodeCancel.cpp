/*
 * Cancellation is checked per thread: requested() looks first at the global stop flag, then at the
 * token that the innermost live Scope put on this thread.
 */
#include "DecodeCancel.h"

#include <utility>

namespace {
thread_local DecodeCancel::Token t_current;
std::atomic<bool> g_stopAll{false};
}

bool DecodeCancel::requested()
{
    if (g_stopAll.load(std::memory_order_relaxed))
        return true;
    const std::atomic<bool> *current = t_current.get();
    return current && current->load(std::memory_order_relaxed);
}

void DecodeCancel::stopAll()
{
    g_stopAll.store(true, std::memory_order_relaxed);
}

// The outer token is kept, so nested scopes hand it back in turn when they end.
DecodeCancel::Scope::Scope(Token token) : m_previous(std::exchange(t_current, std::move(token))) {}

DecodeCancel::Scope::~Scope()
{
    t_current = std::move(m_previous);
}
