#pragma once
// Storage for a process-wide singleton that is never destroyed: objects may
// still be registered with it (or unregister from it) while other statics are
// torn down at program end.

namespace sy
{

template <class T> union TspNoDestroy
{
    T Value;
    TspNoDestroy() : Value() {}
    ~TspNoDestroy() {}
};

} // namespace sy
