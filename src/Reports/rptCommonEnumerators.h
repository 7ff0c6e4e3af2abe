#pragma once
// The common enumerators every report script may name: the sites and
// floors of the model tree, the program's users and the groups of a group
// table, each with the attribute provider that makes its records.

#include "Reports/rptEnumerators.h"

namespace sy
{

// Walks the model tree from the root item's object, the root included.
class TrptModelEnumerator : public TrptTreeEnumerator
{
    SY_CLASS(TrptModelEnumerator, TrptTreeEnumerator)

    std::unique_ptr<TutlChildrenEnumerator> CreateChildrenEnumerator() override;
};

// The model when the walk meets it: one record with the root "File".
class TrptProjectsEnumerator : public TrptModelEnumerator
{
    SY_CLASS(TrptProjectsEnumerator, TrptModelEnumerator)

    void GetName(std::string& name) const override { name = "ProjectsEnumerator"; }
    bool AcceptsObject(TObject* object) override;
};

class TrptSitesEnumerator : public TrptModelEnumerator
{
    SY_CLASS(TrptSitesEnumerator, TrptModelEnumerator)

    void GetName(std::string& name) const override { name = "SitesEnumerator"; }
    bool AcceptsObject(TObject* object) override;
};

class TrptFloorsEnumerator : public TrptModelEnumerator
{
    SY_CLASS(TrptFloorsEnumerator, TrptModelEnumerator)

    void GetName(std::string& name) const override { name = "FloorsEnumerator"; }
    bool AcceptsObject(TObject* object) override;
};

// The items of the root list that are users; a root that is the program's
// user container lists its users.
class TrptUserEnumerator : public TrptCustomListEnumerator
{
    SY_CLASS(TrptUserEnumerator, TrptCustomListEnumerator)

    void GetName(std::string& name) const override { name = "UsersEnumerator"; }
    std::unique_ptr<TrptCustomListIterator> CreateIterator(TObject* root) override;
    bool AcceptsItem(TObject* item) override;
};

// Every group of a group table, in list order; any other root gives none.
class TrptGroupEnumerator : public TrptExtensibleEnumerator
{
    SY_CLASS(TrptGroupEnumerator, TrptExtensibleEnumerator)

    void GetName(std::string& name) const override { name = "GroupsEnumerator"; }

protected:
    void EnumerateObjects() override;
};

// The project information of the model: its texts and dates, then the
// address and contact of the site, delivery, building firm, supplier and
// verifier.
class TrptCommonProjectAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonProjectAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonProjectAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptCommonSiteAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonSiteAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonSiteAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;
    // The date of the last transition of that kind; 0 when there is none.
    static double GetTransitionDate(TObject* object, const std::string& kind);

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptCommonFloorAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonFloorAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonFloorAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;
    // The text before the first CR LF, the whole text without one.
    static std::string GetFirstLine(const std::string& text);

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptCommonUserAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonUserAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonUserAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptCommonGroupAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonGroupAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonGroupAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

// Registers the common enumerators of the model, in this order: segments,
// walls, floors, projects, sites, materials, material systems, users,
// groups; then wall combinations, their members and the variant's walls.
void RegisterCommonEnumerators();

} // namespace sy
