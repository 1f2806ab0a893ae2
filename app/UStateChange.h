#pragma once

// StoreChanged: the setter step every state object shares — store the new
// value and say whether it differs, so a change signal goes out only on a
// real change.

#include <utility>

template <typename T> bool StoreChanged(T &field, T value)
{
    return std::exchange(field, value) != value;
}
