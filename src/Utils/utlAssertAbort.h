#pragma once
// Whether a failed assertion aborts instead of throwing. The fuzz programs
// switch it on: readers catch exceptions to refuse a damaged file, so an
// assertion that file content reaches passed for a refusal and the fuzzer
// never saw it. Everything else keeps the throwing assertion.

namespace sy
{

void SetAbortOnAssertion(bool abort) noexcept;
bool AbortsOnAssertion() noexcept;

} // namespace sy
