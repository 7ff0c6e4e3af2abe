/*
 * Carries out the commands of the options dialog on its page tree and its option base. Page
 * commands act on Selected and do nothing without one, while publishing and exporting go to the
 * base. A commit has two halves, CommitPages and then FinishCommit, between which the caller
 * updates its own tree.
 */
#include "Options/optOptionDialog.h"

#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optConfigFile.h"
#include "Options/optTranslation.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

namespace sy
{

namespace
{
const char* const PoolKey = "\\software\\Korventis\\Stavoryn\\Config\\AccessControlPool";
}

// The states exclude each other in this order: a deleted page reads "(Gelöscht)" even if it was
// also modified. The umlauts are written as UTF-8 bytes.
std::string ToptOptionDialogController::Caption() const
{
    std::string caption = "Einstellungen" + TitleSuffix;
    if (!Selected)
        return caption;
    caption += " - [" + Selected->GetPath() + "]";
    if (Selected->Kind == ToptPage::pkDeleted)
        caption += " (Gel\xC3\xB6scht)";
    else if (Selected->Kind == ToptPage::pkNew)
        caption += " (Neu)";
    else if (Selected->IsModified())
        caption += " (Ge\xC3\xA4ndert)";
    return caption;
}

ToptPage* ToptOptionDialogController::VariantPage() const
{
    for (ToptPage* p = Selected; p; p = p->Parent())
        if (p->AcceptsVariants)
            return p;
    return nullptr;
}

ToptPage* ToptOptionDialogController::NewVariant(const std::string& name)
{
    ToptPage* page = VariantPage();
    return page ? page->NewVariant(name, Selected) : nullptr;
}

std::string ToptOptionDialogController::NewVariantFailure(const std::string& name)
{
    return Format("\"%s\" konnte nicht erstellt werden\r(Existiert das Element bereits?)", {name});
}

bool ToptOptionDialogController::Delete()
{
    return Selected && Selected->CanDelete() && Selected->MarkDeleted();
}

void ToptOptionDialogController::Revert()
{
    if (Selected)
        Selected->Revert();
}

void ToptOptionDialogController::CommitPages()
{
    if (BeforeCommit)
        BeforeCommit();
    fTree.Commit(true);
}

// Exists is asked first, so Instance is not called when there is no application root.
bool ToptOptionDialogController::BaseIsApplicationRoot() const
{
    return OptionBase && ToptAppBase::Exists() && OptionBase == &ToptAppBase::Instance();
}

void ToptOptionDialogController::FinishCommit()
{
    if (BaseIsApplicationRoot())
        ToptAppBase::Instance().SaveUser();
    // Runs after the save, so the handler comes when SaveUser has returned.
    if (AfterCommit)
        AfterCommit();
}

void ToptOptionDialogController::Import(const std::string& fileName, const ToptFeatureList& features)
{
    ToptIniFile store(fileName);
    fTree.Import(store, features);
}

void ToptOptionDialogController::Export(const ToptFeatureList& features, const std::string& fileName)
{
    if (OptionBase)
        OptionBase->ExportFeatures(features, fileName);
}

// False stands both for a base that is not the application root and for an Exception raised while
// publishing.
bool ToptOptionDialogController::Publish()
{
    if (!BaseIsApplicationRoot())
        return false;
    try
    {
        return ToptAppBase::Instance().PublishGlobal();
    }
    catch (const Exception&)
    {
        return false;
    }
}

bool ToptOptionDialogController::ExportAccessControls()
{
    auto* root = dynamic_cast<ToptAppBase*>(OptionBase);
    if (!root)
        return false;
    try
    {
        // Both results are taken before they are combined, so a false from the first export does
        // not keep the pool from being written.
        const bool assignments = root->ExportAccessControls();
        const bool pool = TAccessControls::Instance().ExportToRegistry(PoolKey);
        return assignments && pool;
    }
    catch (const Exception&)
    {
        return false;
    }
}

} // namespace sy
