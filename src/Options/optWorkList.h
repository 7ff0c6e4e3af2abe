/*
 * Declares a list that owns a cluster's workgroups and forwards typed access to the selected one.
 * A new list already has its default workgroup selected, but knows the named ones only after Load.
 * Load and Reset replace all workgroups, so pointers and references obtained before must not be
 * used afterwards.
 */
#pragma once
// Typed access to every named variant of a cluster: one workgroup per stored
// named group plus the default one, one of them selected.

#include "Options/optClusters.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class ToptWorkList
{
public:
    explicit ToptWorkList(ToptCluster& cluster);

    void Load();
    void Reset();
    void Commit();

    int GetCount() const noexcept { return static_cast<int>(fNamed.size()); }
    ToptWorkgroup* GetWorkgroup(int index) const;
    ToptWorkgroup* FindWorkgroup(const std::string& name) const;
    ToptWorkgroup* AddWorkgroup(const std::string& name);
    ToptWorkgroup& DefaultWorkgroup() const noexcept { return *fDefault; }

    // For callers that accept the default workgroup when the name is unknown.
    void Select(const std::string& name) { TrySelect(name); }
    bool TrySelect(const std::string& name);
    void SelectDefault() noexcept { fSelected = fDefault.get(); }
    ToptWorkgroup& Selected() const noexcept { return *fSelected; }

    bool GetBoolean(const std::string& name) const;
    int32_t GetInteger(const std::string& name) const;
    double GetDouble(const std::string& name) const;
    void GetString(const std::string& name, std::string& text) const;
    ToptEntry* FindEntry(const std::string& name) const { return fSelected->FindEntry(name); }

    void SetBoolean(const std::string& name, bool value);
    void SetDouble(const std::string& name, double value);
    void SetString(const std::string& name, const std::string& text);

private:
    // Not owned; the cluster must outlive the list.
    ToptCluster& fCluster;
    std::unique_ptr<ToptWorkgroup> fDefault;
    std::vector<std::unique_ptr<ToptWorkgroup>> fNamed;
    // Not owned: points to fDefault or into fNamed. Declared after fDefault because the
    // constructor initialises it from there.
    ToptWorkgroup* fSelected;
};

} // namespace sy
