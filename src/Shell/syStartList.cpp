/*
 * Runs registrations in the order they were added and undoes them backwards, with three parallel
 * vectors and the counter fRegistered, which says how many leading entries are registered and
 * which Register, Release and the destructor share.
 */
#include "Shell/syStartList.h"

#include "Utils/utlAssert.h"

#include <exception>

namespace sy
{

TStartList::~TStartList()
{
    Release();
}

void TStartList::Add(std::string name, TStep registration, TStep release)
{
    fNames.push_back(std::move(name));
    fRegistrations.push_back(std::move(registration));
    fReleases.push_back(std::move(release));
}

void TStartList::Register()
{
    try
    {
        // Starts at the counter, so a second call after further Add calls runs just the new
        // entries.
        for (size_t i = static_cast<size_t>(fRegistered); i < fRegistrations.size(); ++i)
        {
            if (fRegistrations[i])
                fRegistrations[i]();
            ++fRegistered;
        }
    }
    catch (...)
    {
        Release();
        throw;
    }
}

void TStartList::Release() noexcept
{
    while (fRegistered > 0)
    {
        // Counted down before the call, so a release that throws is not tried again by the
        // destructor.
        --fRegistered;
        const TStep& release = fReleases[static_cast<size_t>(fRegistered)];
        if (!release)
            continue;
        try
        {
            release();
        }
        catch (const std::exception& e)
        {
            ReportAssertion("release of " + fNames[static_cast<size_t>(fRegistered)] + " failed: " + e.what(),
                            __FILE__, __LINE__);
        }
        catch (...)
        {
            ReportAssertion("release of " + fNames[static_cast<size_t>(fRegistered)] + " failed", __FILE__,
                            __LINE__);
        }
    }
}

} // namespace sy
