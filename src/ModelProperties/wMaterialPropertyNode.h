#pragma once
// The property node of a material identifier: the object stores the
// identifier, the view shows "<id> - <description>" from the material
// database and takes back the identifier before the first " - ".

#include "Properties/propStdProperties.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace sy
{

class TMaterialDatabase;

class TMaterialPropertyNode : public TStdPropertyNode
{
    SY_CLASS(TMaterialPropertyNode, TStdPropertyNode)

    using TDatabaseSource = std::function<TMaterialDatabase*()>;

    // The getter and setter read and write the stored identifier; the owned
    // object is freed with the node. The database source starts as none.
    static TMaterialPropertyNode* Create(TPropertyBase* property, std::uint8_t flag, std::unique_ptr<TObject> owned,
                                         TStringGetter getter, TStringSetter setter,
                                         TCustomPropertyHolder* holder);

    void SetDatabaseSource(TDatabaseSource source) { fDatabaseSource = std::move(source); }
    // The database of the source; without a source the current database.
    TMaterialDatabase* GetDatabase() const;
    std::uint8_t Flag() const noexcept { return fFlag; }
    TObject* OwnedObject() const noexcept { return fOwned.get(); }

    std::string GetValueText() const override;
    void SetValueText(const std::string& text) override;

protected:
    TMaterialPropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder);
    ~TMaterialPropertyNode() override;

private:
    TDatabaseSource fDatabaseSource;
    std::unique_ptr<TObject> fOwned;
    std::uint8_t fFlag = 0;
};

} // namespace sy
