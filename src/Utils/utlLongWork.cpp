#include "Utils/utlLongWork.h"

namespace sy
{

namespace
{
IutlWorkPacer* gPacer = nullptr;
// the pacer of the running work and how deep its spans are nested
IutlWorkPacer* gWorking = nullptr;
int gDepth = 0;
// open spans that show a progress of their own, and whether that progress
// has left the screen before its span ended
int gOwnProgress = 0;
bool gOwnProgressHidden = false;
} // namespace

IutlWorkPacer* SetWorkPacer(IutlWorkPacer* pacer) noexcept
{
    IutlWorkPacer* previous = gPacer;
    gPacer = pacer;
    return previous;
}

IutlWorkPacer* WorkPacer() noexcept
{
    return gPacer;
}

TutlLongWork::TutlLongWork()
{
    if (gDepth++ > 0)
        return;
    gWorking = gPacer;
    if (gWorking == nullptr)
        return;
    try
    {
        gWorking->BeginWork();
    }
    catch (...)
    {
        gWorking = nullptr;
        gDepth = 0;
        throw;
    }
}

TutlLongWork::TutlLongWork(TOwnProgress) : TutlLongWork()
{
    fOwnProgress = true;
    ++gOwnProgress;
    gOwnProgressHidden = false;
}

TutlLongWork::~TutlLongWork()
{
    if (fOwnProgress && --gOwnProgress == 0)
        gOwnProgressHidden = false;
    if (--gDepth > 0)
        return;
    if (IutlWorkPacer* pacer = gWorking)
    {
        gWorking = nullptr;
        pacer->EndWork();
    }
}

void TutlLongWork::Step()
{
    if (gDepth > 0 && gWorking != nullptr)
        gWorking->Step();
}

bool TutlLongWork::Running() noexcept
{
    return gDepth > 0;
}

bool TutlLongWork::ShowsOwnProgress() noexcept
{
    return gOwnProgress > 0 && !gOwnProgressHidden;
}

void TutlLongWork::OwnProgressHidden() noexcept
{
    if (gOwnProgress > 0)
        gOwnProgressHidden = true;
}

} // namespace sy
