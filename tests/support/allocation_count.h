// The heap allocations of this program so far: a program that links this
// replaces the global operator new with one that counts.
#pragma once

#include <cstddef>

namespace fuwa::test {

std::size_t Allocations();

}  // namespace fuwa::test
