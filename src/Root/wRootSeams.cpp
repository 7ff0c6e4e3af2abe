/*
 * Holds the registrations of the upper layers in one static TSeams and answers the model core from
 * it. Where nothing is registered, a getter falls back to null, an empty set, the program's filer
 * hierarchy, the real clock or the name "Unbekannt". Most setters return the former value, so a
 * caller can install its own and put the old one back later. Reported errors are kept in the same
 * struct, so ResetSeams wipes them too.
 */
#include "Root/wRootSeams.h"

#include "Persistence/spFilers.h"
#include "Users/usrUsers.h"

#include <cmath>
#include <ctime>

namespace sy::wRoot
{

namespace
{
// Each member's initial value must mean "not registered", because ResetSeams simply assigns a
// fresh TSeams.
struct TSeams
{
    IwTimeStampRecorder* Recorder = nullptr;
    IwViewRegistry* Views = nullptr;
    IwPainterRegistry* Painters = nullptr;
    TMaterialDatabaseSource MaterialDatabase;
    TwModelParts Parts;
    TwSiteSeams Sites;
    TUserNameSource UserName;
    TFileLockFactory FileLocks;
    TspFilerHierarchy* Hierarchy = nullptr;
    TClock Clock;
    TErrorHandler OnError;
    std::string LastError;
    int ErrorCount = 0;
};

TSeams& Seams()
{
    // Built on the first call, so a registration made during static initialisation of another file
    // already finds it.
    static TSeams seams;
    return seams;
}

template <class T> T Swap(T& slot, T value)
{
    T old = std::move(slot);
    slot = std::move(value);
    return old;
}

double RealNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // days from 1899-12-30 to 1970-01-01 are 25569
    const std::time_t utcMidnight = t - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    // Adding tm_gmtoff turns the value into local midnight, a whole number of days. Example: t =
    // 104400 with an offset of 3600 is 06:00 local; 104400 - 21600 + 3600 = 86400 gives day 1, so
    // 25570, and the time of day makes it 25570.25.
    const double days = std::floor(static_cast<double>(utcMidnight + local.tm_gmtoff) / 86400.0) + 25569.0;
    return days + (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0;
}
} // namespace

IwTimeStampRecorder* SetTimeStampRecorder(IwTimeStampRecorder* recorder)
{
    return Swap(Seams().Recorder, recorder);
}
IwTimeStampRecorder* TimeStampRecorder()
{
    return Seams().Recorder;
}
IwViewRegistry* SetViewRegistry(IwViewRegistry* registry)
{
    return Swap(Seams().Views, registry);
}
IwViewRegistry* ViewRegistry()
{
    return Seams().Views;
}
IwPainterRegistry* SetPainterRegistry(IwPainterRegistry* registry)
{
    return Swap(Seams().Painters, registry);
}
IwPainterRegistry* PainterRegistry()
{
    return Seams().Painters;
}
TMaterialDatabaseSource SetMaterialDatabaseSource(TMaterialDatabaseSource source)
{
    return Swap(Seams().MaterialDatabase, std::move(source));
}
TObject* CurrentMaterialDatabase()
{
    return Seams().MaterialDatabase ? Seams().MaterialDatabase() : nullptr;
}
void SetModelParts(const TwModelParts& parts)
{
    // Replaces the whole set: a kind left empty in parts becomes unavailable even if it was
    // registered before.
    Seams().Parts = parts;
}
const TwModelParts& ModelParts()
{
    // A reference into the shared state, so its content changes with the next SetModelParts or
    // ResetSeams.
    return Seams().Parts;
}
void SetSiteSeams(const TwSiteSeams& seams)
{
    Seams().Sites = seams;
}
const TwSiteSeams& SiteSeams()
{
    return Seams().Sites;
}

void SetFilerHierarchy(TspFilerHierarchy* hierarchy)
{
    Seams().Hierarchy = hierarchy;
}

TspFilerHierarchy& FilerHierarchy()
{
    return Seams().Hierarchy ? *Seams().Hierarchy : TspFilerHierarchy::Instance();
}

TFileLockFactory SetFileLockFactory(TFileLockFactory factory)
{
    return Swap(Seams().FileLocks, std::move(factory));
}

std::unique_ptr<IwFileLock> TakeFileLock(const std::string& fileName)
{
    if (!Seams().FileLocks)
        return nullptr;
    // A missing factory, a refused lock and a throwing factory all end in null, so callers cannot
    // tell them apart.
    try
    {
        return Seams().FileLocks(fileName);
    }
    catch (...)
    {
        // a lock that cannot be taken is no error
        return nullptr;
    }
}

TUserNameSource SetUserNameSource(TUserNameSource source)
{
    return Swap(Seams().UserName, std::move(source));
}

std::string CurrentUserName()
{
    // A registered source wins, even if its answer is empty. Otherwise Exists is asked before
    // Instance, so the users are consulted only when they are there.
    if (Seams().UserName)
        return Seams().UserName();
    if (TUsersProxy::Exists())
        if (TUser* user = TUsersProxy::Instance().GetCurrentUser())
            return user->LogonName;
    return "Unbekannt";
}

TClock SetClock(TClock clock)
{
    return Swap(Seams().Clock, std::move(clock));
}

double Now()
{
    return Seams().Clock ? Seams().Clock() : RealNow();
}

TErrorHandler SetErrorHandler(TErrorHandler handler)
{
    return Swap(Seams().OnError, std::move(handler));
}

void ReportError(const std::string& text)
{
    // Text and count are updated before the handler runs, so a handler that calls LastError or
    // ErrorCount already sees this error.
    Seams().LastError = text;
    ++Seams().ErrorCount;
    if (Seams().OnError)
        Seams().OnError(text);
}

std::string LastError()
{
    return Seams().LastError;
}

int ErrorCount()
{
    return Seams().ErrorCount;
}

void ResetErrors()
{
    // Clears the record only; the handler stays installed.
    Seams().LastError.clear();
    Seams().ErrorCount = 0;
}

void ResetSeams()
{
    Seams() = TSeams{};
}

} // namespace sy::wRoot
