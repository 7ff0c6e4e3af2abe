#pragma once
// The clipboard store: one folder tree that lives from program start to
// program end beside the open models. It stays in memory; nothing goes to
// the system clipboard.

#include "Clipboard/Store/clpFolders.h"

#include <memory>

namespace sy
{

class TclpClipboard
{
public:
    static TclpClipboard& Instance();
    static bool Exists() noexcept;
    static void Release();

    TclpClipboard(const TclpClipboard&) = delete;
    TclpClipboard& operator=(const TclpClipboard&) = delete;

    TclpFolderTree& Tree() noexcept { return *fTree; }

private:
    TclpClipboard();
    ~TclpClipboard();
    friend struct std::default_delete<TclpClipboard>;
    std::unique_ptr<TclpFolderTree> fTree;
};

// Option captions ("Allgemein", "Zwischenablage"), the folder and group
// records, the selectors and the store.
void RegisterClipboardStore(TspFilerHierarchy& hierarchy);
void UnregisterClipboardStore();

} // namespace sy
