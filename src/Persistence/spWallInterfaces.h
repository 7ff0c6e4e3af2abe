#pragma once
// Two interfaces that the building model's walls offer and that lower layers
// call: the wall state (restored by TObjectState) and the shell reset (called
// by the preset options). The model implements them.

namespace sy
{

class TObjectState;

// Identifier {6B1E962C-902B-4FAD-ACD6-70BCC1D6166E}.
class IWallState
{
public:
    static constexpr const char* IID = "{6B1E962C-902B-4FAD-ACD6-70BCC1D6166E}";
    // The wall's current state object (owned by the wall), or none.
    virtual TObjectState* GetState() = 0;
    // Does nothing unless the argument is a wall state; otherwise rebuilds
    // the wall's shell and interlocks as read-only copies (locked state) or
    // editable ones (any other), destroys the previous state object and keeps
    // the new one, which the wall then owns.
    virtual void SetState(TObjectState* state) = 0;

protected:
    ~IWallState() = default;
};

// Identifier {004B258B-6EC1-4B4D-8B3E-AAC8735DE8BD}. The preset options call
// it on every wall registered as their client when the presets change.
class IWallShellReset
{
public:
    static constexpr const char* IID = "{004B258B-6EC1-4B4D-8B3E-AAC8735DE8BD}";
    // Resets the connections of the 2D shell, clears the interlock list and
    // sends the change messages 0x30000004 and 0x20000002 so that the
    // geometry is rebuilt.
    virtual void ResetShellConnections() = 0;

protected:
    ~IWallShellReset() = default;
};

} // namespace sy
