/*
 * Stores parameters and parameter lists and restores them. A parameter's value, code and two texts
 * share one data block, while Text0 has its own. A list stores references alone, so its parameters
 * reach the stream as separate objects, and on reading the list claims each one before owning it.
 * Readers and writers depend on the same tags and the same order of values.
 */
#include "Persistence/utlParams.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

// The body runs before fItems is destroyed, so each claim is released while its parameter still
// exists.
TutlParams::~TutlParams()
{
    // parameters taken from a stream are claimed by this list
    for (auto& p : fItems)
        DisownPart(p.get());
}

void TutlParams::Add(std::unique_ptr<TutlParam> param)
{
    fItems.push_back(std::move(param));
}

std::unique_ptr<TObject> TutlParamReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TutlParam>() : nullptr;
}

bool TutlParamReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* p = dynamic_cast<TutlParam*>(object);
    SY_ASSERT(p != nullptr, "Utils\\utlParams: object of the wrong class");
    switch (block.GetTag())
    {
    case prmParamTagMain:
    {
        std::string value;
        int32_t code = 0;
        // The order must match TutlParamWriter::Write. Value and Code are assigned after all four
        // reads have succeeded, so a short block leaves those two unchanged.
        if (!block.ReadString(value) || !block.ReadInteger(code) || !block.ReadString(p->Text1) ||
            !block.ReadString(p->Text2))
            return false;
        p->Value = BoxString(std::move(value));
        // Keeps the low byte: 261 becomes 5, and -1 becomes 255.
        p->Code = static_cast<uint8_t>(code & 0xFF);
        return true;
    }
    case prmParamTagText0:
        return block.ReadString(p->Text0);
    default:
        return false;
    }
}

bool TutlParamReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

void TutlParamWriter::Write(TObject* object)
{
    auto* p = dynamic_cast<TutlParam*>(object);
    SY_ASSERT(p != nullptr, "Utils\\utlParams: object of the wrong class");
    // A parameter without a value is written as an empty text and comes back as a boxed empty
    // text.
    BlockWriter->WriteString(prmParamTagMain, p->ValueText(), kFieldX);
    BlockWriter->WriteInteger(prmParamTagMain, p->Code, kFieldX);
    BlockWriter->WriteString(prmParamTagMain, p->Text1, kFieldX);
    BlockWriter->WriteString(prmParamTagMain, p->Text2, kFieldX);
    BlockWriter->WriteString(prmParamTagText0, p->Text0, kFieldX);
}

std::unique_ptr<TObject> TutlParamsReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TutlParams>() : nullptr;
}

bool TutlParamsReader::ReadData(TspDataBlock&, TObject*)
{
    return false;
}

bool TutlParamsReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* params = dynamic_cast<TutlParams*>(object);
    SY_ASSERT(params != nullptr, "Utils\\utlParams: object of the wrong class");
    if (block.Tag != prmParamsTagItems || block.Kind != prmParamsKindItems)
        return false;
    for (block.First(); !block.Eof(); block.Next())
    {
        TObject* candidate = block.ReadObject();
        if (!candidate)
            continue; // an id that names nothing is skipped
        // only parameters, and each in one list only
        TutlParam* param = ClaimPartAs<TutlParam>(candidate, params);
        // Anything that cannot be claimed as a parameter of this list ends the reading with a
        // failure; parameters added before it stay in the list.
        if (!param)
            return false;
        // Ownership starts here, after the claim: two lists holding the same parameter would
        // delete it twice.
        params->Add(std::unique_ptr<TutlParam>(param));
    }
    return true;
}

void TutlParamsWriter::Write(TObject* object)
{
    auto* params = dynamic_cast<TutlParams*>(object);
    SY_ASSERT(params != nullptr, "Utils\\utlParams: object of the wrong class");
    for (int i = 0; i < params->Count(); ++i)
    {
        // A missing parameter would be stored as a reference to nothing, which the reader skips,
        // so the list would come back shorter.
        SY_ASSERT(params->GetItem(i) != nullptr, "Utils\\utlParams: a parameter list holds no parameter");
        WriteObjectReference(*BlockWriter, prmParamsTagItems, prmParamsKindItems, params->GetItem(i));
    }
}

void RegisterParamFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TutlParamReader>());
    hierarchy.RegisterWriter(std::make_unique<TutlParamWriter>());
    hierarchy.RegisterReader(std::make_unique<TutlParamsReader>());
    hierarchy.RegisterWriter(std::make_unique<TutlParamsWriter>());
}

} // namespace sy
