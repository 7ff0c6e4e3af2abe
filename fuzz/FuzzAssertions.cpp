// Linked into every fuzz program: a failed assertion aborts where it fails,
// so that the fuzzer reports it with the input that reached it. Readers catch
// exceptions to refuse a damaged file, and an assertion caught so passed for
// a refusal; file content must never reach one.
#include "Utils/utlAssertAbort.h"

namespace
{
const bool kAbortOnAssertion = []
{
    sy::SetAbortOnAssertion(true);
    return true;
}();
} // namespace
