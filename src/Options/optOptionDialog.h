#pragma once
// What the options dialog does, without its windows: the page tree it shows,
// the selected page, the caption and which commands are enabled, and the
// commands themselves (new variant, delete, revert, commit, import, export,
// publish, export of access controls).

#include "Options/optPages.h"

#include <functional>
#include <memory>
#include <string>

namespace sy
{

class ToptBase;
class ToptFeatureList;

class ToptOptionDialogController
{
public:
    ToptPageTree& PageTree() noexcept { return fTree; }

    // The base whose settings are edited (usually the application root).
    ToptBase* OptionBase = nullptr;
    std::string TitleSuffix;
    std::function<void()> BeforeCommit;
    std::function<void()> AfterCommit;
    // The page of the selected tree node; none without a selection.
    ToptPage* Selected = nullptr;

    // "Einstellungen" + suffix, with the path and the state of the selected
    // page.
    std::string Caption() const;
    // The selected page or its nearest ancestor that takes variants.
    ToptPage* VariantPage() const;
    bool CanNew() const { return VariantPage() != nullptr; }
    bool CanDelete() const { return Selected && Selected->CanDelete(); }
    bool CanRevert() const { return Selected != nullptr; }

    // A new variant on the variant page; none when the name is refused or
    // exists. The message to show then:
    ToptPage* NewVariant(const std::string& name);
    static std::string NewVariantFailure(const std::string& name);
    bool Delete();
    void Revert();
    // The first half of a commit: the before handler and the pages' commit
    // with notification. The caller then updates its tree and runs Finish.
    void CommitPages();
    // The second half: the user hive is saved when the base is the
    // application root; then the after handler.
    void FinishCommit();
    // Reads the selected features of an ini file into the pages.
    void Import(const std::string& fileName, const ToptFeatureList& features);
    // Writes the selected features; raises when the file cannot be written.
    void Export(const ToptFeatureList& features, const std::string& fileName);
    // Both answer whether everything was written.
    bool Publish();
    bool ExportAccessControls();
    bool BaseIsApplicationRoot() const;

private:
    ToptPageTree fTree;
};

} // namespace sy
