#pragma once
// The program's explicit start list: each module's registration in
// dependency order and its release in reverse order. When a registration
// throws, the modules registered before it are released in reverse order
// and the exception goes on to the caller.

#include <functional>
#include <string>
#include <vector>

namespace sy
{

class TStartList
{
public:
    using TStep = std::function<void()>;

    TStartList() = default;
    ~TStartList();
    TStartList(const TStartList&) = delete;
    TStartList& operator=(const TStartList&) = delete;

    // A module: its registration and its release (either may be empty).
    void Add(std::string name, TStep registration, TStep release = {});
    // Registers every module in order. A throwing registration releases those
    // already registered (its own release is not called) and rethrows.
    void Register();
    // Releases the registered modules in reverse order; a throwing release
    // is reported and the others still run. Called by the destructor too.
    void Release() noexcept;

    int RegisteredCount() const noexcept { return fRegistered; }
    const std::vector<std::string>& Names() const noexcept { return fNames; }

private:
    std::vector<std::string> fNames;
    std::vector<TStep> fRegistrations;
    std::vector<TStep> fReleases;
    int fRegistered = 0;
};

} // namespace sy
