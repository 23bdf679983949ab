#pragma once

#include <atomic>
#include <memory>

// Lets a long decode stop part way once nobody waits for its picture any more (its page has
// gone, or the program is ending). Whoever runs a decode on a worker marks the thread with the
// job's token for as long as the job runs; the readers ask requested() between rows or scans
// and give up as if the bytes were damaged.
class DecodeCancel
{
public:
    using Token = std::shared_ptr<std::atomic<bool>>;
    static Token newToken() { return std::make_shared<std::atomic<bool>>(false); }

    // Whether the decode running on this thread has been let go of, or every decode has.
    static bool requested();

    // From now on every decode stops at its next look (the program is ending).
    static void stopAll();

    // Marks the calling thread's decodes with a token while it lives.
    class Scope
    {
    public:
        explicit Scope(Token token);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        Token m_previous;
    };
};
