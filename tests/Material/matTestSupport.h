#pragma once
// Fixtures of the material tests: materials, references and systems built
// through the model classes, and a read of hand-built block streams that
// keeps what the read created.

#include "Material/matDatabase.h"
#include "Material/matFilers.h"
#include "Options/optClusterFilers.h"
#include "Options/optParameterFilers.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"

#include "syBlockBytes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

inline std::unique_ptr<TMaterial> MakeMaterial(const std::string& id, double length, double thickness,
                                               double height, const std::string& engine = "")
{
    auto m = std::make_unique<TMaterial>();
    m->MaterialID = id;
    m->Extents.Set(length, thickness, height);
    m->Attribs.SetText(matcatEngine, engine);
    m->UpdateEngineAttribs();
    return m;
}

// A database with one system "S" that refers to every material added.
struct TDatabaseFixture
{
    std::unique_ptr<TMaterialDatabase> Db = std::make_unique<TMaterialDatabase>();
    TMaterialSystem* System = nullptr;

    TDatabaseFixture()
    {
        auto s = std::make_unique<TMaterialSystem>();
        s->Name.assign(1, 'S');
        System = s.get();
        Db->Systems().List().Add(std::move(s));
    }
    TMaterial* Add(std::unique_ptr<TMaterial> m, int32_t availability = 2, const std::string& refEngine = "")
    {
        TMaterial* raw = m.get();
        Db->Materials().List().Add(std::move(m));
        auto r = std::make_unique<TMaterialRef>();
        r->MaterialIDText = raw->MaterialID;
        r->Availability = availability;
        r->Attribs.SetText(matcatEngine, refEngine);
        System->Refs().List().Add(std::move(r));
        return raw;
    }
    TMaterialRef* Ref(const std::string& id) const { return System->FindReference(id); }
    void Resolve() { Db->Systems().ResolveAll(&Db->Materials()); }
};

inline std::unique_ptr<TspFilerHierarchy> MaterialFilers()
{
    auto h = std::make_unique<TspFilerHierarchy>();
    RegisterMaterialFilers(*h);
    RegisterClusterFilers(*h);
    RegisterParameterFilers(*h);
    return h;
}

// What a read left: its roots, and every created object that no owner took
// (freed with the result).
struct TReadResult
{
    TReadResult() = default;
    TReadResult(TReadResult&&) = default;
    ~TReadResult()
    {
        for (TObject* o : Free)
            if (TspRefManager::Instance().IsRegistered(o) && !IsPartClaimed(o))
            {
                std::unique_ptr<TObject> freed(o);
            }
    }
    std::vector<TObject*> Roots;
    std::vector<TObject*> Free;
    template <class T> T* Root(size_t i) const
    {
        return i < Roots.size() ? dynamic_cast<T*>(Roots[i]) : nullptr;
    }
};

template <class D> TReadResult ReadAll(const TBlockBytes<D>& bytes, TspFilerHierarchy& h)
{
    TspReader reader(StreamOf(bytes), "Test", &h);
    reader.Read(false);
    TReadResult r;
    r.Roots = reader.GetRootObjects();
    for (TObject* o : reader.CreatedObjects())
        if (!IsPartClaimed(o))
            r.Free.push_back(o);
    return r;
}

inline uint32_t IdOf(const TObject* o)
{
    return TspRefManager::Instance().GetId(o);
}

// The bytes our writer makes of the objects (each written once, in order).
inline std::vector<uint8_t> Written(TspFilerHierarchy& h, const std::vector<TObject*>& objects)
{
    TspMemoryStream out(0);
    TspStreamWriter w(out, &h);
    for (TObject* o : objects)
        w.WriteObject(o);
    w.Flush();
    return out.Memory()->Bytes();
}

// Where two byte vectors first differ (for messages), -1 when equal.
inline long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

} // namespace sy::test
