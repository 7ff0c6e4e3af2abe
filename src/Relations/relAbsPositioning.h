#pragma once
// The absolute-positioning memento a shell object keeps while its position
// changes: with the switch on, it records the shell's outline and the frames
// of its two ends before the change and afterwards moves the shell's
// children back, so that they keep their absolute place when the shell only
// slid along its own lines. With the switch off (as in this program) it only
// counts nested brackets and answers no frames.

#include "Model/modSeams.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modShellObjects.h"

#include <array>
#include <memory>

namespace sy
{

class TgeoShell2D;
class TgeoTrapecid2D;

class TrelAbsPosSettings
{
public:
    static TrelAbsPosSettings& Instance();
    static void ReleaseInstance();

    // Off while the update manager is suspended; else the switch or the
    // common option for children.
    bool IsEnabled() const;

    bool Enabled = false;
    bool Unused = false;
};

class TrelAbsPositionMemento : public IrelAbsPositionMemento
{
public:
    explicit TrelAbsPositionMemento(TObject* subject);
    ~TrelAbsPositionMemento() override;
    TrelAbsPositionMemento(const TrelAbsPositionMemento&) = delete;
    TrelAbsPositionMemento& operator=(const TrelAbsPositionMemento&) = delete;

    void BeginUpdate();
    void EndUpdate();
    void MirrorAt(const TgeoLine2D& line);
    void TranslateBy(double dx, double dy);
    void RotateBy(const TgeoPoint2D* centre, double angle);
    // The recorded frame of the anchoring end and its inverse; none unless
    // an end anchors.
    const TgeoTransform2D* GetAnchorFrame() const;
    const TgeoTransform2D* GetAnchorInverse() const;
    int GetDepth() const noexcept { return fDepth; }
    int GetSide() const noexcept { return fSide; }

    // --- what the shell position calls ---
    void Start() override { BeginUpdate(); }
    bool Finish() override;
    void Mirror(const TgeoLine2D& line) override { MirrorAt(line); }
    void Move(double dx, double dy) override { TranslateBy(dx, dy); }
    void Rotate(const TgeoPoint2D* centre, double angle) override { RotateBy(centre, angle); }
    std::unique_ptr<TgeoTransform2D> GetLocalToPlan() const override;
    std::unique_ptr<TgeoTransform2D> GetPlanToLocal() const override;

    // The frame of an end of a shell: turned by the axis angle (minus pi at
    // the end), placed at the shell's first (last) point.
    static std::unique_ptr<TgeoTransform2D> EndFrame(const TgeoShell2D& shell, int end);

private:
    TgeoShell2D* GetShell() const;
    bool OutlineStillHolds(const TgeoTrapecid2D& current) const;

    TmodWeakRef fSubject;
    int fDepth = 0;
    std::unique_ptr<TgeoTrapecid2D> fOutline;
    std::array<std::unique_ptr<TgeoPoint2D>, 2> fEndPoints;
    std::array<std::unique_ptr<TgeoTransform2D>, 2> fEndFrames;
    std::array<std::unique_ptr<TgeoTransform2D>, 2> fInverseFrames;
    int fSide = -1;
};

// The model's seam: a memento for a shell object.
void RegisterAbsPositioning();
void UnregisterAbsPositioning();

} // namespace sy
