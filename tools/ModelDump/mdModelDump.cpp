/*
 * Prints an object tree as text, one line per object, indented by depth, with class name, serial
 * and whatever fields its classes have to show. Walk recurses through the children and calls
 * Fields for each object, which ends by running the callbacks registered through AddDumpFields.
 * That list is shared by the whole process, so a callback has to be registered before the dump
 * that should show its fields. DumpPlanFile opens a file through the application object, prints
 * the model, then the clipboard folders and groups found beside it, and closes with one count for
 * both.
 */
#include "ModelDump/mdModelDump.h"

#include "App/syApp.h"
#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkPolygons.h"
#include "Calculation/cmbWallCombinations.h"
#include "Clipboard/Store/clpFolders.h"
#include "Clipboard/Store/clpGroups.h"
#include "Clipboard/clpObjects.h"
#include "Controllers/ctrlDocuments.h"
#include "Dimensions/dimGableDimensions.h"
#include "Dimensions/dimGapDimensions.h"
#include "Dimensions/dimLevelDimensions.h"
#include "Dimensions/dimLinearDimensions.h"
#include "Dimensions/dimShellGapDimensions.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Groups/grpDeliveryLots.h"
#include "Groups/grpGroups.h"
#include "Model/Figures/figOverlays.h"
#include "Model/Figures/modAnnotations.h"
#include "Model/Figures/modFigures2D.h"
#include "Model/Figures/modTexts2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modShells2D.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "PaperSpace/psPlans.h"
#include "PaperSpace/psViews.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallMitres.h"
#include "Relations/WallReferences/relWallRefJoints.h"
#include "Relations/relReferences.h"
#include "Relations/relRules.h"
#include "Root/wElements.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Utils/utlMessageSink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <sstream>
#include <vector>

namespace sy
{

namespace
{

std::vector<TDumpFields>& Families()
{
    // A function-local static is built on first use, so a callback can be registered even while
    // other statics are still being initialised.
    static std::vector<TDumpFields> families;
    return families;
}

std::string Fixed4(double v)
{
    // Non-finite values get fixed words, so a NaN prints as "nan" whatever its sign bit.
    if (!std::isfinite(v))
        return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    // to_chars writes "." whatever locale the process runs in
    char text[400];
    // The largest double has 309 digits before the point; with sign, point and four decimals that
    // makes 315 characters. 400 therefore holds any finite value and the error code needs no
    // check.
    const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 4);
    // to_chars writes no terminating zero, so the text ends at result.ptr. A value such as
    // -0.00001 arrives here as "-0.0000".
    const std::string printed(text, result.ptr);
    // "-0.0000" is 0 for the reader of a dump
    return printed == "-0.0000" ? std::string("0.0000") : printed;
}

// Starts with a space so that it can be appended straight to a line: Box(0, 0, 2.5, 1) gives "
// box=0.0000,0.0000,2.5000,1.0000".
std::string Box(double x1, double y1, double x2, double y2)
{
    return std::string(" box=")
        .append(Fixed4(x1))
        .append(",")
        .append(Fixed4(y1))
        .append(",")
        .append(Fixed4(x2))
        .append(",")
        .append(Fixed4(y2));
}

// The smallest upright rectangle around the polygon's points. Without points it returns an empty
// string, so the line carries no box key instead of one with infinite corners.
std::string PolygonBox(const TgeoPolygon2D& polygon)
{
    if (polygon.GetCount() == 0)
        return {};
    // The box starts inside out, minima at plus and maxima at minus infinity, so the first
    // ordinary point sets all four sides.
    double x1 = std::numeric_limits<double>::infinity(), y1 = x1, x2 = -x1, y2 = -x1;
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        const TgeoPoint2D* p = polygon.GetPoint(i);
        // The running value has to stay the first argument: std::min and std::max return the first
        // one when a comparison with NaN fails, so a NaN coordinate is passed over instead of
        // replacing the box side.
        x1 = std::min(x1, p->X);
        y1 = std::min(y1, p->Y);
        x2 = std::max(x2, p->X);
        y2 = std::max(y2, p->Y);
    }
    return Box(x1, y1, x2, y2);
}

// The fields a class has beyond its name and serial.
std::string Fields(TwObject& object)
{
    // The tests below are separate ifs, not a chain, so an object collects the fields of each
    // class it matches. Their order is the order of the keys in the printed line; moving a block
    // changes the dump's text.
    std::string line;
    const TClassInfo& cls = object.ClassType();
    // Compares the class info itself, so only these exact classes show an ident; an object whose
    // class info is that of a derived class does not. The static_cast relies on all four being
    // TwElement classes, so check that before adding another.
    if (&cls == &TSite::StaticClass() || &cls == &TFloor::StaticClass() || &cls == &TWall::StaticClass() ||
        &cls == &TmodShell2D::StaticClass())
        line.append(" ident=").append(static_cast<TwElement&>(object).Ident());
    if (auto* segment = dynamic_cast<TsgmSegment*>(&object))
    {
        // A segment without a role adds nothing here. The cut flags are asked of the role, not of
        // the segment, and appear only when that role is a brick.
        if (TsgmRole* role = segment->GetRole())
        {
            std::string name;
            role->GetTypeName(name);
            line.append(" role=").append(name);
            line.append(Box(role->Left(), role->Bottom(), role->Right(), role->Top()));
            if (auto* brick = dynamic_cast<TsgmBrick*>(role))
                line.append(" cut=").append(std::to_string(brick->GetCutFlags()));
        }
    }
    if (auto* rule = dynamic_cast<TrelRule*>(&object))
    {
        line.append(" adjacent=");
        for (int i = 0; i < rule->Count(); ++i)
        {
            TwObject* o = rule->AdjacentObject(i);
            // A missing neighbour prints as 0 so that the others keep their position: serial 12
            // followed by an empty place gives " adjacent=12,0". A rule with a count of zero still
            // shows the bare key.
            line.append(i ? "," : "").append(std::to_string(o ? o->GetSerial() : 0));
        }
    }
    // The fields common to wall joints come first; the end indices or the abutting end follow only
    // for the joint kinds that have them.
    if (auto* joint = dynamic_cast<TrelWallJoint*>(&object))
    {
        line.append(" code=").append(std::to_string(joint->JointCode));
        line.append(" gaps=").append(Fixed4(joint->Gap0)).append(",").append(Fixed4(joint->Gap1));
        if (auto* end = dynamic_cast<TrelWallEndJoint*>(joint))
            line.append(" ends=").append(std::to_string(end->EndIndex0)).append(",").append(
                std::to_string(end->EndIndex1));
        if (auto* cross = dynamic_cast<TrelWallCrossJoint*>(joint))
            line.append(" abut=").append(std::to_string(cross->AbutEndIndex));
    }
    if (auto* reference = dynamic_cast<TrelReference*>(&object))
    {
        const TgeoLine2D& l = reference->GetPlacementLine();
        line.append(" line=")
            .append(Fixed4(l.P1.X))
            .append(",")
            .append(Fixed4(l.P1.Y))
            .append(",")
            .append(Fixed4(l.P2.X))
            .append(",")
            .append(Fixed4(l.P2.Y));
    }
    // Uses the same keys, code and gaps, as the wall joints above, though the values come from
    // differently named members.
    if (auto* joint = dynamic_cast<TrelWallRefJoint*>(&object))
        line.append(" code=")
            .append(std::to_string(joint->GetJointCode()))
            .append(" gaps=")
            .append(Fixed4(joint->Gap))
            .append(",")
            .append(Fixed4(joint->Gap2));
    if (auto* mitre = dynamic_cast<TrelWallMitre*>(&object))
        line.append(" angle=")
            .append(Fixed4(mitre->Angle))
            .append(" side=")
            .append(std::to_string(mitre->Side))
            .append(" gap=")
            .append(Fixed4(mitre->Gap));
    // The exact class match is what makes the static_cast valid. A wall without a shell leaves out
    // the box but still prints its layer count.
    if (&cls == &TWall::StaticClass())
    {
        auto& wall = static_cast<TWall&>(object);
        if (TgeoShell2D* shell = wall.GetShell())
            line.append(PolygonBox(shell->GetFaces().GetBaseOutline()));
        line.append(" layers=").append(std::to_string(wall.GetLayers().Count()));
    }
    if (auto* dimension = dynamic_cast<TdimLinearDimension*>(&object))
        line.append(" kind=")
            .append(std::to_string(dimension->Kind))
            .append(" points=")
            .append(std::to_string(dimension->GetPoints().GetCount()))
            .append(" polygons=")
            .append(std::to_string(dimension->GetPolygons().Count()));
    // DumpKey brings its own leading space and the four decimals; the counts after it are plain
    // integers.
    if (auto* gable = dynamic_cast<TdimGableDimension*>(&object))
        line.append(DumpKey("height", gable->Height))
            .append(" rows=")
            .append(std::to_string(gable->Rows.Count()))
            .append(" tops=")
            .append(std::to_string(gable->GableTops.size()));
    if (auto* level = dynamic_cast<TdimLevelDimension*>(&object))
        line.append(DumpKey("x", level->X))
            .append(" heights=")
            .append(std::to_string(level->GetLevelPoints().GetCount()));
    if (auto* joints = dynamic_cast<TdimShellGapDimension*>(&object))
        line.append(" joints=").append(std::to_string(joints->GetGaps().Count()));
    if (auto* gap = dynamic_cast<TdimGapDimension*>(&object))
        line.append(DumpKey("width", gap->Width));
    if (auto* combination = dynamic_cast<TcmbWallCombination*>(&object))
        line.append(" name=")
            .append(combination->Name)
            .append(" members=")
            .append(std::to_string(combination->GetCount()))
            .append(" valid=")
            .append(combination->Valid ? "1" : "0");
    if (auto* block = dynamic_cast<TblockPolygon*>(&object))
        line.append(" label=").append(block->GetLabel());
    if (auto* plan = dynamic_cast<TblockFloorPlan*>(&object))
        line.append(" number=").append(plan->Number);
    if (auto* paper = dynamic_cast<TpsPlan*>(&object))
        line.append(" name=").append(paper->Name).append(" number=").append(std::to_string(paper->Number));
    if (auto* view = dynamic_cast<TpsView*>(&object))
        line.append(" key=").append(view->PainterKey());
    if (auto* figure = dynamic_cast<TmodFigure2D*>(&object))
        line.append(" layer=").append(figure->Layer);
    if (auto* text = dynamic_cast<TmodTextBase*>(&object))
    {
        // Only the first line of a text is shown, which keeps a multi-line text from spreading
        // over the dump. A text without lines still prints the key with nothing after it.
        const std::vector<std::string> lines = text->GetLines();
        line.append(" text=").append(lines.empty() ? std::string() : lines.front());
    }
    // drawing overlays: name, layers and entities
    if (auto* overlay = dynamic_cast<TfigOverlay*>(&object))
        line.append(" name=")
            .append(overlay->Name)
            .append(" layers=")
            .append(std::to_string(overlay->GetGroups().Count()))
            .append(" entities=")
            .append(std::to_string(overlay->GetGroups().EntityCount()));
    if (auto* box = dynamic_cast<TAnnotation*>(&object))
        line.append(" text=").append(box->Lines.empty() ? std::string() : box->Lines.front());
    // the delivery batches of the model's groups: " lot=" number, name, delivery
    // date, state and the group's member count
    if (object.AsModel())
        if (auto* table = dynamic_cast<TgrpGroupTable*>(object.GetGroupTable()))
            for (int g = 0; g < table->GetGroupCount(); ++g)
                if (TgrpGroup* group = table->GetGroup(g))
                    for (int r = 0; r < group->GetRoles().Count(); ++r)
                        if (auto* lot = dynamic_cast<TDeliveryLotRole*>(group->GetRoles().GetItem(r)))
                            line.append(" lot=")
                                .append(std::to_string(lot->GetLotNo()))
                                .append(",")
                                .append(lot->GetLotName())
                                .append(",")
                                .append(lot->GetValue("DelDate"))
                                .append(",")
                                .append(lot->GetState())
                                .append(",")
                                .append(std::to_string(group->GetMemberCount()));
    // Registered callbacks run last, in order of registration, and append to the same line. They
    // must not add or clear callbacks while running, since that would invalidate this loop's
    // iterators. Empty entries are skipped.
    for (const TDumpFields& family : Families())
        if (family)
            family(object, line);
    return line;
}

std::string Indent(int depth)
{
    // Two spaces per level, so depth 3 gives six. The depth must not be negative, because the cast
    // to size_t would turn it into a huge length.
    return std::string(static_cast<size_t>(depth) * 2, ' ');
}

// Prints the object before its children, depth first. The count is passed by reference and only
// ever raised, so one counter runs through the whole recursion and a caller can carry it over
// several trees.
void Walk(TwObject& object, int depth, std::ostream& out, int& count)
{
    ++count;
    out << Indent(depth) << object.ClassName() << " serial=" << object.GetSerial() << Fields(object) << '\n';
    TwObjectList* children = object.ChildrenIfAny();
    if (!children)
        return;
    // An empty place in the child list is neither printed nor counted.
    for (int i = 0; i < children->GetCount(); ++i)
        if (TwObject* child = children->GetItem(i))
            Walk(*child, depth + 1, out, count);
}

// A clipboard group: its name, view key, base point, flip and the count of
// its clipboard objects; below it each clipboard object with the tree of the
// model object it holds.
void WalkGroup(TclpGroup& group, int depth, std::ostream& out, int& count)
{
    // The group, each clipboard object and each object in a held tree count as one. A group of two
    // clipboard objects, one of them holding a wall with three children, adds 1 + 2 + 4 = 7.
    ++count;
    out << Indent(depth) << group.ClassName() << " name=" << group.Name << " key=" << group.ViewKey
        << " base=" << Fixed4(group.BasePoint.X) << ',' << Fixed4(group.BasePoint.Y)
        << " flip=" << (group.FlipY ? 1 : 0) << " objects=" << group.Objects.Count() << '\n';
    for (int i = 0; i < group.Objects.Count(); ++i)
    {
        TclpObject* clip = group.Objects.Items(i);
        ++count;
        out << Indent(depth + 1) << clip->ClassName() << '\n';
        // The held object's tree starts two levels below the group, under its clipboard object's
        // line; a clipboard object that holds nothing is just that line.
        if (TwObject* held = clip->GetModelObject())
            Walk(*held, depth + 2, out, count);
    }
}

// A clipboard folder: its name and the counts of its subfolders and groups;
// below it its groups, then its subfolders. The reader keeps folders a tree;
// the bound only keeps a hostile chain from exhausting the stack.
void WalkFolder(TclpFolder& folder, int depth, std::ostream& out, int& count)
{
    constexpr int kMaxFolderDepth = 1000;
    ++count;
    out << Indent(depth) << folder.ClassName() << " name=" << folder.Name
        << " folders=" << folder.FolderCount() << " groups=" << folder.GroupCount() << '\n';
    for (int i = 0; i < folder.GroupCount(); ++i)
        WalkGroup(*folder.Groups(i), depth + 1, out, count);
    // The check comes after the groups, so a folder at the limit still prints its own line and its
    // groups. Only its subfolders are left out, of the output and of the count, while its folders
    // key still tells how many there are.
    if (depth >= kMaxFolderDepth)
        return;
    for (int i = 0; i < folder.FolderCount(); ++i)
        WalkFolder(*folder.Folders(i), depth + 1, out, count);
}

} // namespace

// Registration is process-wide and lasts until ClearDumpFields. Nothing is checked for duplicates:
// a callback added twice prints its fields twice.
void AddDumpFields(TDumpFields fields)
{
    Families().push_back(std::move(fields));
}

// Drops every registered callback at once; the fields built into Fields stay.
void ClearDumpFields()
{
    Families().clear();
}

// Gives code outside this file the same number format as the built-in fields.
std::string DumpNumber(double value)
{
    return Fixed4(value);
}

// Builds one " key=value" piece for appending to a line: DumpKey("height", 2.5) gives "
// height=2.5000".
std::string DumpKey(const std::string& key, double value)
{
    return std::string(" ").append(key).append("=").append(Fixed4(value));
}

// Dumps a tree that is already in memory. The returned count includes the root and equals the
// number in the closing line.
int DumpModelTree(TwObject& root, std::ostream& out)
{
    int count = 0;
    Walk(root, 0, out, count);
    out << "objects=" << count << '\n';
    return count;
}

bool DumpPlanFile(const std::string& fileName, std::ostream& out, std::string& error)
{
    return DumpPlanFile(fileName, out, error, {});
}

// Returns false when no document was opened, and then nothing has been written to out. The visit
// callback, if given, runs after the printing and before the document is removed, so it must not
// keep the model for later.
bool DumpPlanFile(const std::string& fileName, std::ostream& out, std::string& error,
                  const std::function<void(TModel&)>& visit)
{
    // what the opening and the dump would show the user goes nowhere: the
    // tool prints the failure of the open itself
    TMessageCollector quiet;
    TSYApp& app = TSYApp::Instance();
    TModel* model = nullptr;
    TDocument* document = nullptr;
    // what the file carries beside its model (a clipboard store) is printed
    // after the model's tree; the document does not keep it
    std::ostringstream beside;
    int besideCount = 0;
    // The visitor is in place only during the open, before the model's tree is printed, which is
    // why it writes to a buffer. Roots that are neither a clipboard folder nor a clipboard group
    // are passed over.
    app.SetUntakenRootsVisitor(
        [&beside, &besideCount](const std::vector<TObject*>& roots)
        {
            for (TObject* root : roots)
                if (auto* folder = dynamic_cast<TclpFolder*>(root))
                    WalkFolder(*folder, 0, beside, besideCount);
                else if (auto* group = dynamic_cast<TclpGroup*>(root))
                    WalkGroup(*group, 0, beside, besideCount);
        });
    document = OpenFileOrMessage(app, fileName, model, error);
    // The visitor holds references to two locals of this function, so it has to be taken out
    // before any return, including the one for a failed open.
    app.SetUntakenRootsVisitor({});
    if (!document)
        return false;
    int count = 0;
    // Relies on the open having set model whenever it returns a document.
    Walk(*model, 0, out, count);
    out << beside.str();
    // Both counters go into one total: 40 model objects and 7 from the clipboard print as
    // objects=47.
    out << "objects=" << count + besideCount << '\n';
    if (visit)
        visit(*model);
    // Has to stay last: the walk and the visit both work on the model of this document.
    app.RemoveDocument(document);
    return true;
}

} // namespace sy
