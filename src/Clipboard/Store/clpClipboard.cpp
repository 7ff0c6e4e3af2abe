/*
 * Creates the clipboard store on first demand, hands out that one instance until it is released,
 * and registers the captions, records and selectors that belong to it.
 */
#include "Clipboard/Store/clpClipboard.h"

#include "Options/optTranslation.h"

namespace sy
{

namespace
{
std::unique_ptr<TclpClipboard> gClipboard;
}

TclpClipboard::TclpClipboard() : fTree(std::make_unique<TclpFolderTree>()) {}

TclpClipboard::~TclpClipboard() = default;

TclpClipboard& TclpClipboard::Instance()
{
    if (!gClipboard)
        gClipboard.reset(new TclpClipboard());
    return *gClipboard;
}

bool TclpClipboard::Exists() noexcept
{
    // Asks without creating the store, which Instance() would do.
    return gClipboard != nullptr;
}

void TclpClipboard::Release()
{
    gClipboard.reset();
}

void RegisterClipboardStore(TspFilerHierarchy& hierarchy)
{
    ToptTranslation& captions = ToptTranslation::Instance();
    captions.Add("Common", "Allgemein");
    captions.Add("Clipboard", "Zwischenablage");
    RegisterClipboardFolders(hierarchy);
    RegisterClipboardGroups(hierarchy);
    TclpClipboard::Instance();
}

void UnregisterClipboardStore()
{
    // nothing is saved at program end: the store lives in memory only
    UnregisterClipboardGroups();
    // Freed folders and groups unregister themselves, so TspRefManager must still be usable here.
    TclpClipboard::Release();
}

} // namespace sy
