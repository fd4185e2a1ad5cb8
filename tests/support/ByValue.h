// Assertions on fields of the packed clock records: the test macros take
// their arguments by reference, and a reference to a field that the packing
// leaves misaligned is undefined behaviour.  ByValue(record.field) reads it
// through a copy instead.
#pragma once

template <typename T>
T ByValue(T value)
{
    return value;
}
