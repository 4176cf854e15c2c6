#pragma once

namespace AllocationCounter
{
    // Counts heap allocations made on the creating thread while it exists.
    class ScopedCount
    {
    public:
        ScopedCount();
        ~ScopedCount();

        long count() const;
    };
}
