#pragma once

#include <utility>
#include <variant>

// A value or an error. Made only by success() / failure(), so T and E may be the same type.
template <class T, class E>
class Result
{
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool ok() const { return m_value.index() == 0; }
    const T& value() const { return std::get<0>(m_value); }
    const E& error() const { return std::get<1>(m_value); }

private:
    template <std::size_t I, class V>
    Result(std::in_place_index_t<I> index, V&& value)
        : m_value(index, std::forward<V>(value))
    {
    }

    std::variant<T, E> m_value;
};
