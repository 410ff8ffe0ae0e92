#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorla {

// The error half of a Result, made with fail(): `return fail(HttpFailure{...});`.
template <typename E> struct Failure { E error; };

template <typename E> Failure<std::decay_t<E>> fail(E&& error) {
    return {std::forward<E>(error)};
}

// The value of a call that worked, or what went wrong, so that `if (result)` reads "it worked".
// Usage: `if (auto got = client.get(address, body); !got) show(got.error());`.
template <typename T, typename E> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<E> failure) : m_state(std::in_place_index<1>, std::move(failure.error)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const E& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

// A call that hands back no value: success, or what went wrong.
template <typename E> class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(Failure<E> failure) : m_error(std::move(failure.error)) {}

    explicit operator bool() const { return !m_error.has_value(); }
    const E& error() const { return *m_error; }

private:
    std::optional<E> m_error;
};

} // namespace vorla
