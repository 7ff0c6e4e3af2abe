/*
 * Shows a material identifier together with its description while the object keeps only the
 * identifier. Reading sends the inherited text through the database lookup; writing cuts the text
 * down to the identifier before the inherited setter receives it.
 */
#include "ModelProperties/wMaterialPropertyNode.h"

#include "Material/matDatabase.h"
#include "Material/matPresentation.h"

namespace sy
{

TMaterialPropertyNode::TMaterialPropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder)
    : TStdPropertyNode(property, holder, vkString)
{
}

TMaterialPropertyNode::~TMaterialPropertyNode() = default;

TMaterialPropertyNode* TMaterialPropertyNode::Create(TPropertyBase* property, std::uint8_t flag,
                                                     std::unique_ptr<TObject> owned, TStringGetter getter,
                                                     TStringSetter setter, TCustomPropertyHolder* holder)
{
    auto* node = new TMaterialPropertyNode(property, holder);
    node->fFlag = flag;
    node->fOwned = std::move(owned);
    node->fStringGetter = std::move(getter);
    node->fStringSetter = std::move(setter);
    return node;
}

TMaterialDatabase* TMaterialPropertyNode::GetDatabase() const
{
    // The source is asked on every call, so nothing is cached here and a changed current database
    // takes effect at the next read.
    return fDatabaseSource ? fDatabaseSource() : TMaterialDB::GetCurrentDatabase();
}

std::string TMaterialPropertyNode::GetValueText() const
{
    // A detached node answers empty before the inherited getter or the database source is touched.
    if (Detached())
        return std::string();
    return MaterialValueText(TStdPropertyNode::GetValueText(), GetDatabase());
}

void TMaterialPropertyNode::SetValueText(const std::string& text)
{
    TStdPropertyNode::SetValueText(MaterialStoredValue(text));
}

} // namespace sy
