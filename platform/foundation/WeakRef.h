#pragma once

#include <memory>

// Base of every delegate protocol: lets a loader or view keep its delegate weakly. A page that
// has gone away is seen as absent, never as a dangling pointer.
class Referable
{
public:
    Referable() = default;
    Referable(const Referable &) {}
    Referable &operator=(const Referable &) { return *this; }
    virtual ~Referable() = default;

    std::weak_ptr<void> lifeToken() const { return m_token; }

private:
    std::shared_ptr<void> m_token = std::make_shared<char>(0);
};

template <class T>
class WeakRef
{
public:
    WeakRef() = default;
    WeakRef(T *target) { reset(target); }

    void reset(T *target = nullptr)
    {
        m_target = target;
        m_token = target ? static_cast<const Referable *>(target)->lifeToken() : std::weak_ptr<void>();
    }
    T *get() const { return m_token.expired() ? nullptr : m_target; }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const { return get(); }

private:
    T *m_target = nullptr;
    std::weak_ptr<void> m_token;
};
