#pragma once
// Every test executable that links the test support library replaces the global
// operator new/delete with versions that count allocations and forward to malloc/free
// (which sanitizers still intercept). Use it to prove a path allocates nothing:
//
//   test::AllocationScope scope;
//   callback.Call(&data);
//   EXPECT_EQ(scope.Count(), 0u);
#include <cstddef>

namespace test {

// Global operator new calls (every form) since the process started.
std::size_t AllocationCount();
// The same, made on the calling thread only (a frame's own, not a worker's).
std::size_t ThreadAllocationCount();

// Told of every allocation the calling thread makes while set (nullptr to stop), e.g. to
// take a stack of the first one. It runs inside operator new: it must not allocate through
// it (allocations it makes are neither counted nor reported).
using AllocationObserver = void (*)(std::size_t size);
void SetThreadAllocationObserver(AllocationObserver observer);

class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    std::size_t Count() const { return AllocationCount() - _start; }

private:
    std::size_t _start;
};

}  // namespace test
