/*
 * Saves and loads calculation functions together with the classes they hold and the parameter set
 * of each class. Loading goes through three steps: CreateInstance makes an empty object, ReadData
 * fills in its strings, and ReadReferences attaches the owned parts. Each reader mirrors its
 * writer, so tags, kinds and the order of the strings must be changed on both sides together. A
 * false result reports a record that does not fit.
 */
#include "Calculation/clcFilers.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"

namespace sy
{

namespace
{
}

std::unique_ptr<TObject> TclcClassReader::CreateInstance(const TspClassBlock& block)
{
    // with an empty name, so without parameter set
    return block.Signature == Signature() ? std::make_unique<TclcClass>(std::string()) : nullptr;
}

bool TclcClassReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* cls = dynamic_cast<TclcClass*>(object);
    std::string name;
    // The checks run from left to right, so nothing is read from the block unless the object and
    // the tag fit.
    if (!cls || block.GetTag() != clcTagMain || !block.ReadString(name))
        return false;
    cls->SetRuleName(std::move(name));
    return true;
}

bool TclcClassReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* cls = dynamic_cast<TclcClass*>(object);
    if (!cls || block.Tag != clcTagMain || block.Kind != clcKindParts)
        return false;
    block.First();
    // An empty block is refused, which agrees with the writer: it writes a reference only when the
    // class has a parameter set.
    if (block.Eof())
        return false;
    // a set another owner holds is refused; the set replaced is freed
    return AdoptPart(block.ReadObject(), cls, cls->ParameterSetSlot());
}

void TclcClassWriter::Write(TObject* object)
{
    auto* cls = dynamic_cast<TclcClass*>(object);
    if (!cls)
        return;
    BlockWriter->WriteString(clcTagMain, cls->RuleName(), kFieldX);
    if (cls->ParameterSet())
        WriteObjectReference(*BlockWriter, clcTagMain, clcKindParts, cls->ParameterSet());
}

std::unique_ptr<TObject> TclcFunctionReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TclcFunction>(std::string(), false, std::string())
                                          : nullptr;
}

bool TclcFunctionReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* function = dynamic_cast<TclcFunction*>(object);
    std::string name, caption;
    // Name comes before caption, as in the writer. Both are read into locals first, so a failure
    // at the caption leaves the function unchanged.
    if (!function || block.GetTag() != clcTagMain || !block.ReadString(name) || !block.ReadString(caption))
        return false;
    function->SetName(std::move(name));
    function->SetCaption(std::move(caption));
    return true;
}

bool TclcFunctionReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* function = dynamic_cast<TclcFunction*>(object);
    if (!function || block.Tag != clcTagMain || block.Kind != clcKindParts)
        return false;
    // the classes in order; a reference to anything else, or to a class
    // another function holds, stops the block
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* cls = ClaimPartAs<TclcClass>(block.ReadObject(), function);
        if (!cls)
            return false;
        function->AdoptClass(std::unique_ptr<TclcClass>(cls));
    }
    return true;
}

void TclcFunctionWriter::Write(TObject* object)
{
    auto* function = dynamic_cast<TclcFunction*>(object);
    if (!function)
        return;
    BlockWriter->WriteString(clcTagMain, function->Name(), kFieldX);
    BlockWriter->WriteString(clcTagMain, function->Caption(), kFieldX);
    // Written by ascending index, which lets the reader restore the same order by adopting one
    // class after another.
    for (int i = 0; i < function->ClassCount(); ++i)
        WriteObjectReference(*BlockWriter, clcTagMain, clcKindParts, function->GetClass(i));
}

void RegisterCalculationFilers(TspFilerHierarchy& filers)
{
    filers.RegisterReader(std::make_unique<TclcClassReader>());
    filers.RegisterWriter(std::make_unique<TclcClassWriter>());
    filers.RegisterReader(std::make_unique<TclcFunctionReader>());
    filers.RegisterWriter(std::make_unique<TclcFunctionWriter>());
}

} // namespace sy
