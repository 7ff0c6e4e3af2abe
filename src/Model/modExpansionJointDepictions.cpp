/*
 * Holds the drawing options of expansion joints in one shared option cluster and defines the
 * section crayons from three colours it owns. The first cluster constructed becomes the shared
 * one; Instance creates it when needed, while Current, AddJoint and RemoveJoint work with whatever
 * exists. The getters read the work list that SelectDepiction returns for a variant name, and the
 * Resolve methods also write to that list. The section crayons are defined at registration and
 * again after a reload or a change of the colour schema.
 */
#include "Model/modExpansionJointDepictions.h"

#include "Options/optObjects.h"
#include "Options/optPageDescriptions.h"
#include "Options/optWorkList.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dCrayons.h"

namespace sy
{

namespace
{
// The constructor sets this pointer and the destructor clears it; it does not own the cluster.
TmodExpansionJointDepictions* gExpansionJointDepictions = nullptr;

constexpr const char* kActiveSection = "ActiveSection";
constexpr const char* kSection = "Section";
constexpr const char* kHiddenSection = "HiddenSection";
constexpr const char* kJointLineCrayon = "JointLineCrayon";
constexpr const char* kSupportLineCrayon = "SupportLineCrayon";
constexpr const char* kHintLineCrayon = "HintLineCrayon";
constexpr const char* kHintTextCrayon = "HintTextCrayon";
constexpr const char* kHintLineLength = "HintLineLength";
constexpr const char* kSupportLineLength = "SupportLineLength";
constexpr const char* kSupportLineAngle = "SupportLineAngle";
constexpr const char* kShowGapWidth = "ShowGapWidth";
constexpr const char* kHintText = "HintText";

constexpr TColorRef kRed = 0x0000FF;
constexpr TColorRef kBlack = 0x000000;
constexpr TColorRef kSilver = 0xC0C0C0;

// Passes one value for the three colours of a call. With a schema name, a second call sets that
// schema's own value after the general one: the hidden section gets black first, then silver for
// "CAD".
std::unique_ptr<Tv2dColor> SchemaColor(TColorRef all, const char* schema = nullptr, TColorRef inSchema = 0)
{
    auto color = std::make_unique<Tv2dColor>(true);
    color->SetColors(all, all, all, "", true);
    if (schema)
        color->SetColors(inSchema, inSchema, inSchema, schema);
    return color;
}
} // namespace

TmodExpansionJointDepictions::TmodExpansionJointDepictions(TAccessControl* control)
    : TDepictions(DepictionClusterPath("ExpansionJoints", "Dehnungsfugen"), control),
      fActiveSection(SchemaColor(kRed)), fSection(SchemaColor(kRed)),
      fHiddenSection(SchemaColor(kBlack, "CAD", kSilver))
{
    // A further instance does not replace the shared one, and the matching test in the destructor
    // keeps such an instance from clearing the pointer.
    if (!gExpansionJointDepictions)
        gExpansionJointDepictions = this;
}

TmodExpansionJointDepictions::~TmodExpansionJointDepictions()
{
    // Leaves the colour options first, so that ColorsChanged is not called on a destroyed cluster.
    // The options themselves may already be gone, hence the null test.
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->RemoveClient(this);
    if (gExpansionJointDepictions == this)
        gExpansionJointDepictions = nullptr;
}

TmodExpansionJointDepictions& TmodExpansionJointDepictions::Instance()
{
    if (!gExpansionJointDepictions)
    {
        // The result of the call is not needed, because the constructor stores the new cluster in
        // the shared pointer, which the lines below rely on.
        ToptAppBase::Instance().CreateCluster<TmodExpansionJointDepictions>();
        if (TvisColorOptions* colors = TvisColorOptions::Instance())
            colors->AddClient(gExpansionJointDepictions);
    }
    return *gExpansionJointDepictions;
}

// Unlike Instance, this creates nothing and returns null while no cluster exists.
TmodExpansionJointDepictions* TmodExpansionJointDepictions::Current() noexcept
{
    return gExpansionJointDepictions;
}

void TmodExpansionJointDepictions::DefineEntries()
{
    fActiveSection->WriteOptions(WorkingGroup(), kActiveSection);
    fSection->WriteOptions(WorkingGroup(), kSection);
    fHiddenSection->WriteOptions(WorkingGroup(), kHiddenSection);
    AddString(kJointLineCrayon, "Standard");
    AddString(kSupportLineCrayon, "Standard");
    AddString(kHintLineCrayon, "Standard");
    AddString(kHintTextCrayon, "Standard");
    // Lengths are in metres, the unit FillDepictionPage shows for the hint line.
    AddDouble(kHintLineLength, 0.1);
    AddDouble(kSupportLineLength, 0.3);
    // The angle is in radians, since the painter passes it to std::cos and std::sin. The default
    // is pi/6, which is 30 degrees.
    AddDouble(kSupportLineAngle, 0.5235987755982989);
    AddBoolean(kShowGapWidth, true);
    AddString(kHintText, "Fuge");
    TDepictions::DefineEntries();
}

void TmodExpansionJointDepictions::Reload(bool notify)
{
    TDepictions::Reload(notify);
    DefineSectionCrayons();
}

void TmodExpansionJointDepictions::DefineSectionCrayons()
{
    // The built-in colours of the current schema: the colour entries are
    // stored and edited, but the crayons do not read them back.
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    // The active and the plain section colour are both built as red, so with these colours the
    // third argument, 2 against 0, is what tells the two crayons apart.
    for (int variant = 0; variant < 3; ++variant)
    {
        crayons.DefineLineCrayon(ActiveSectionCrayon, fActiveSection->GetColor(0), 2, variant, 1);
        crayons.DefineLineCrayon(SectionCrayon, fSection->GetColor(0), 0, variant, 1);
        crayons.DefineLineCrayon(HiddenSectionCrayon, fHiddenSection->GetColor(0), 0, variant, 1);
    }
}

void TmodExpansionJointDepictions::FillDepictionPage(ToptPageDescription& page)
{
    std::vector<std::string> lineNames, textNames;
    TvisLineCrayonList::Instance().AddCrayonNames(lineNames);
    TvisTextCrayonList::Instance().AddCrayonNames(textNames);
    // The returned pointer leads into page.Options, and the next push_back may move the elements.
    // It must therefore be used before add is called again, as is done with length below.
    auto add = [&page](ToptEditorKind editor, const char* entry, const char* caption, const char* group)
    {
        ToptOptionDescription o;
        o.Editor = editor;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = "Darstellung";
        page.Options.push_back(std::move(o));
        return &page.Options.back();
    };
    add(ToptEditorKind::LineCrayon, kJointLineCrayon, "Linie", "Fuge")->Items = lineNames;
    add(ToptEditorKind::LineCrayon, kHintLineCrayon, "Linie", "Hinweis")->Items = lineNames;
    add(ToptEditorKind::TextCrayon, kHintTextCrayon, "Schrift", "Hinweis")->Items = textNames;
    add(ToptEditorKind::Text, kHintText, "Hinweistext", "Hinweis");
    add(ToptEditorKind::CheckBox, kShowGapWidth, "Fugenmaß anzeigen", "Hinweis");
    ToptOptionDescription* length = add(ToptEditorKind::Metric, kHintLineLength, "Linienlänge", "Hinweis");
    length->Step = 0.1;
    length->Max = 10;
    length->Min = 0;
    length->Unit.assign(1, 'm'); // assign: GCC 12 -O3 warns falsely on a one-letter literal
    length->Decimals = 3;
    // The section colours are edited on their normal colour, per colour
    // schema on the screen.
    for (const char* prefix : {kActiveSection, kSection, kHiddenSection})
        add(ToptEditorKind::Color, prefix, "Segmentausrichtung", "Segmente")->Entry.append("NormalColor");
}

// The variant is the joint's Depiction name. This getter and the four after it differ just in the
// entry and type they read from the selected work list.
double TmodExpansionJointDepictions::GetHintLineLength(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kHintLineLength);
}

double TmodExpansionJointDepictions::GetSupportLineLength(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kSupportLineLength);
}

double TmodExpansionJointDepictions::GetSupportLineAngle(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble(kSupportLineAngle);
}

bool TmodExpansionJointDepictions::GetShowGapWidth(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean(kShowGapWidth);
}

std::string TmodExpansionJointDepictions::GetHintText(const std::string& variant)
{
    std::string text;
    SelectDepiction(variant).GetString(kHintText, text);
    return text;
}

// Reads the crayon name of the entry, resolves it in the line or text list and stores the name
// again, in case the list replaced it. The painter calls this for each joint it paints, so
// painting can change the option entries.
void TmodExpansionJointDepictions::Resolve(const std::string& variant, const char* entry, bool line,
                                           std::string& handle)
{
    // The two lists are different classes, so both branches are cast to the common base to give
    // the conditional expression one type.
    TvisCrayonList& list = line ? static_cast<TvisCrayonList&>(TvisLineCrayonList::Instance())
                                : static_cast<TvisCrayonList&>(TvisTextCrayonList::Instance());
    ToptWorkList& work = SelectDepiction(variant);
    std::string name;
    work.GetString(entry, name);
    handle = list.ResolveCrayonName(name);
    work.SetString(entry, name);
}

void TmodExpansionJointDepictions::ResolveHintLineCrayon(const std::string& variant, std::string& handle)
{
    Resolve(variant, kHintLineCrayon, true, handle);
}

void TmodExpansionJointDepictions::ResolveSupportLineCrayon(const std::string& variant, std::string& handle)
{
    Resolve(variant, kSupportLineCrayon, true, handle);
}

void TmodExpansionJointDepictions::ResolveJointLineCrayon(const std::string& variant, std::string& handle)
{
    Resolve(variant, kJointLineCrayon, true, handle);
}

void TmodExpansionJointDepictions::ResolveHintTextCrayon(const std::string& variant, std::string& handle)
{
    Resolve(variant, kHintTextCrayon, false, handle);
}

// Does not create the cluster: while there is none, the call has no effect. The FindClient test
// keeps a joint from being entered twice.
void TmodExpansionJointDepictions::AddJoint(TObject* joint)
{
    if (gExpansionJointDepictions && joint && !gExpansionJointDepictions->FindClient(joint))
        gExpansionJointDepictions->AddClient(joint);
}

// Called from the joint's destructor, which may run after the cluster is gone; the null test
// covers that case.
void TmodExpansionJointDepictions::RemoveJoint(TObject* joint)
{
    if (gExpansionJointDepictions && joint)
        gExpansionJointDepictions->RemoveClient(joint);
}

void RegisterExpansionJointDepictions()
{
    // Instance creates the cluster if there is none yet, and the explicit call defines the crayons
    // at once instead of waiting for a reload or a colour change.
    TmodExpansionJointDepictions::Instance().DefineSectionCrayons();
}

void UnregisterExpansionJointDepictions() {}

} // namespace sy
