/*
 * Declares rules that hold two walls together plus the few integers that steer how they are
 * joined. An end joint keeps one end index per wall and a side; a cross joint keeps the end of the
 * abutting wall and a side. The recipes read these values back through the joint while they work,
 * so a change to them alters the next join without a new recipe object. Finders take two objects
 * and hand back a new rule that the caller owns. Readers and writers are separate classes for each
 * kind of joint.
 */
#pragma once
// End joints (L corners, or two walls continuing one another) and cross
// joints (T: the end of wall 1 against the face of wall 0; X: two walls
// crossing), with their finders and records.

#include "Relations/WallJoints/relWallJoints.h"

namespace sy
{

// Declared ahead because AdoptCrossCode in the end joint takes a cross joint by reference before
// that class is defined.
class TrelWallCrossJoint;

class TrelWallEndJoint : public TrelWallJoint
{
    SY_CLASS(TrelWallEndJoint, TrelWallJoint)
public:
    void AssignFrom(TwObject* source) override;
    void Initialize() override;
    void RestoreMemento() override;
    void AdoptFrom(TrelRule* rule) override;
    bool Check() override;
    std::vector<int> GetJointCodes() override;
    TObject* GetEndPartner(TObject* shell, int& end) override;
    void FillJointTexts(int side, std::vector<std::string>& items) override;
    uint8_t GetMeetingKind() override { return 0; }
    void AfterApply() override;
    bool IsEndJoint() override { return true; }
    void ResetDefaults(TwObject* context) override;
    bool SetShells(TwObject* a, TwObject* b) override;
    bool JoinsAtStart(TObject* shell) override;
    bool JoinsAtEnd(TObject* shell) override;
    // Adds the values that steer an end recipe, in fixed order behind whatever the vector holds
    // already: ends 1 and 0 with side 1 append 1.0, 0.0, 1.0.
    void AppendRecipeValues(std::vector<double>& values) const override
    {
        values.insert(values.end(), {double(EndIndex0), double(EndIndex1), double(Side)});
    }

    // Any index other than 0 means wall 1, so an index out of range gives EndIndex1 rather than an
    // error.
    int GetEndIndex(int index) const { return index != 0 ? EndIndex1 : EndIndex0; }
    int GetSide() const;
    void SetSide(bool flag);
    void SwapShells();
    void CopyGapsFrom(const TrelWallJoint& other, bool swapped);
    void AdoptCrossCode(TrelWallCrossJoint& joint);

    int32_t EndIndex0 = 0;
    int32_t EndIndex1 = 0;
    int32_t Side = 0;
};

class TrelWallCrossJoint : public TrelWallJoint
{
    SY_CLASS(TrelWallCrossJoint, TrelWallJoint)
public:
    void AssignFrom(TwObject* source) override;
    void Initialize() override;
    void RestoreMemento() override;
    void AdoptFrom(TrelRule* rule) override;
    bool Check() override;
    void SetJointCode(int code) override;
    std::vector<int> GetJointCodes() override;
    TObject* GetEndPartner(TObject* shell, int& end) override;
    TObject* GetPassingPartner(TObject* shell) override;
    int GetCrossingRole(TObject* a, TObject* b) override;
    // A joint that is not X-shaped counts as 1, even if IsTShaped would deny it too; 0 is left to
    // end joints.
    uint8_t GetMeetingKind() override { return IsXShaped() ? 2 : 1; }
    TrelWallJointRecipe* GetRecipe() override;
    bool IsEndJoint() override { return false; }
    void ResetDefaults(TwObject* context) override;
    bool JoinsAtStart(TObject* shell) override;
    bool JoinsAtEnd(TObject* shell) override;
    // Two values here against three for an end joint, since just one wall of a T has an end in the
    // joint.
    void AppendRecipeValues(std::vector<double>& values) const override
    {
        values.insert(values.end(), {double(AbutEndIndex), double(Side)});
    }

    bool IsTShaped() const;
    bool IsXShaped() const;
    // The contact of shell 0 and shell 1 (0 to 3 ends, 4 and 5 wall 0's end
    // on wall 1, 6 and 7 wall 1's end on wall 0, 8 crossing, 9 none).
    int ClassifyContact();
    void NormalizeRoles();
    class TrelWallCrossJointRecipe* GetCrossRecipe();

    // The end of wall 1 that meets wall 0 in a T: 0 for its start, 1 for its end. The X recipes do
    // not read it.
    int32_t AbutEndIndex = 0;
    int32_t Side = 0;
    bool TXGapsRead = false;
    double TXGap0 = 0;
    double TXGap1 = 0;
};

class TrelWallEndJointFinder : public TrelWallJointFinder
{
public:
    using TrelWallJointFinder::TrelWallJointFinder;
    std::unique_ptr<TrelRule> Find(TObject* first, TObject* second) override;
    // Virtual so that a derived finder can change which rule is made for a pair while it inherits
    // Find.
    virtual std::unique_ptr<TrelRule> CreateRuleFor(TObject* a, TObject* b);
};

class TrelShellEndJointFinder : public TrelWallEndJointFinder
{
public:
    using TrelWallEndJointFinder::TrelWallEndJointFinder;
    std::unique_ptr<TrelRule> CreateRuleFor(TObject* a, TObject* b) override;
};

// Derived finders vary the joint code through TeeCode, not the search. Here true gives 14, an
// interlock with fixed layers, and false gives 6, where wall 1 butts against wall 0.
class TrelWallCrossJointFinder : public TrelWallJointFinder
{
public:
    using TrelWallJointFinder::TrelWallJointFinder;
    std::unique_ptr<TrelRule> Find(TObject* first, TObject* second) override;
    std::unique_ptr<TrelRule> CreateRuleFor(TObject* a, TObject* b);

protected:
    // The code of a new T: the wall finder's interlock or butt, the shell
    // finder's interlock.
    virtual int TeeCode(bool farFacesCross) const { return farFacesCross ? 14 : 6; }
};

class TrelShellCrossJointFinder : public TrelWallCrossJointFinder
{
public:
    using TrelWallCrossJointFinder::TrelWallCrossJointFinder;

protected:
    // Ignores whether the far faces cross: 13 is the interlock that starts from layer 0, so a
    // shell T never begins as a butt joint.
    int TeeCode(bool) const override { return 13; }
};

class TrelWallEndJointReader : public TrelWallJointReader
{
    SY_CLASS(TrelWallEndJointReader, TrelWallJointReader)
public:
    TrelWallEndJointReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TrelWallEndJointWriter : public TrelWallJointWriter
{
    SY_CLASS(TrelWallEndJointWriter, TrelWallJointWriter)
public:
    TrelWallEndJointWriter();
    void Write(TObject* object) override;
};

class TrelWallCrossJointReader : public TrelWallJointReader
{
    SY_CLASS(TrelWallCrossJointReader, TrelWallJointReader)
public:
    TrelWallCrossJointReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TrelWallCrossJointWriter : public TrelWallJointWriter
{
    SY_CLASS(TrelWallCrossJointWriter, TrelWallJointWriter)
public:
    TrelWallCrossJointWriter();
    void Write(TObject* object) override;
};

void RegisterWallJoints(TspFilerHierarchy& hierarchy);

} // namespace sy
