#pragma once
// A fixed-capacity table indexed from 1, as every table of the knowledge store is.
// Every access is checked: an index outside 1..Capacity is a programming error and
// stops the program with a message, so nothing is ever read or written past a table.

#include <array>
#include <cstdio>
#include <cstdlib>

namespace kb {

[[noreturn]] inline void TableIndexError(int index, int capacity)
{
    std::fprintf(stderr, "table index %d outside 1..%d\n", index, capacity);
    std::abort();
}

template <typename T, int N>
class TTable {
public:
    static constexpr int Capacity = N;

    T& operator[](int index)
    {
        if (index < 1 || index > N)
            TableIndexError(index, N);
        return Items[static_cast<std::size_t>(index - 1)];
    }
    const T& operator[](int index) const
    {
        if (index < 1 || index > N)
            TableIndexError(index, N);
        return Items[static_cast<std::size_t>(index - 1)];
    }

private:
    std::array<T, N> Items{};
};

} // namespace kb
