#pragma once
// Wall states: a wall is changeable or locked. The state hands out the only
// road by which editing changes a wall (its property controller) and, while
// changeable, the editable wall itself. Locking replaces the shell and the
// interlocks by read-only versions.

#include "Persistence/spManagedObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoPoint2D;
class TgeoPolygon2D;
class TgeoTrapecid2D;
class TmodWallAttrib;
class TWall;

class TWallPropertyController
{
public:
    explicit TWallPropertyController(TWall* wall) : fWall(wall) {}
    virtual ~TWallPropertyController() = default;
    TWallPropertyController(const TWallPropertyController&) = delete;
    TWallPropertyController& operator=(const TWallPropertyController&) = delete;

    // thicknesses: none, or the allowed thicknesses to snap to; widthMode -1
    // keeps the left face, 0 the axis, anything else the base points.
    virtual void SetFromTrapezoid(TgeoTrapecid2D& trapezoid, bool adjustEndLines,
                                  const std::vector<double>* thicknesses, int widthMode) = 0;
    virtual void SetBasePoints(int startKind, const TgeoPoint2D& start, int endKind, const TgeoPoint2D& end) = 0;
    virtual void AddAttribute(std::unique_ptr<TmodWallAttrib> attribute) = 0;
    virtual void SetBasePoint(int pointNumber, const TgeoPoint2D& point) = 0;
    virtual void SetElevationOutline(const TgeoPolygon2D& polygon) = 0;
    virtual void PlaceElevationOutline(const TgeoPolygon2D&) {}
    virtual bool IsApplicable(TObject* object) = 0;
    virtual void ResetElevationOutline() = 0;
    virtual void SetIdent(const std::string& text) = 0;
    virtual void SetMaterialSystem(const std::string& name) = 0;
    // Tenths of a millimetre.
    virtual void SetThickness(int32_t value) = 0;
    virtual void SetBaseBrick(const std::string& id) = 0;
    virtual void SetHeight(int32_t value) = 0;
    virtual void SetViewSide(uint8_t side) = 0;
    virtual void SetLength(int32_t value) = 0;
    virtual void SetAngle(double angle) = 0;
    virtual void SetMarkerFlag(bool value) = 0;
    virtual void SetEndKindOverride(int end, uint8_t value) = 0;

    TWall* GetWall() const { return fWall; }

protected:
    TWall* fWall;
};

class TWallPropertyControllerChangeableState : public TWallPropertyController
{
public:
    using TWallPropertyController::TWallPropertyController;
    void SetFromTrapezoid(TgeoTrapecid2D& trapezoid, bool adjustEndLines, const std::vector<double>* thicknesses,
                          int widthMode) override;
    void SetBasePoints(int startKind, const TgeoPoint2D& start, int endKind, const TgeoPoint2D& end) override;
    void AddAttribute(std::unique_ptr<TmodWallAttrib> attribute) override;
    void SetBasePoint(int pointNumber, const TgeoPoint2D& point) override;
    void SetElevationOutline(const TgeoPolygon2D& polygon) override;
    void PlaceElevationOutline(const TgeoPolygon2D& polygon) override;
    bool IsApplicable(TObject* object) override;
    void ResetElevationOutline() override;
    void SetIdent(const std::string& text) override;
    void SetMaterialSystem(const std::string& name) override;
    void SetThickness(int32_t value) override;
    void SetBaseBrick(const std::string& id) override;
    void SetHeight(int32_t value) override;
    void SetViewSide(uint8_t side) override;
    void SetLength(int32_t value) override;
    void SetAngle(double angle) override;
    void SetMarkerFlag(bool value) override;
    void SetEndKindOverride(int end, uint8_t value) override;

private:
    // The outline keeps the wall's length and place: its x extent must match
    // the current one within 0.0001. Otherwise the user is told and false.
    bool CheckOutline(const TgeoPolygon2D& polygon);
    template <class F> void InGeometryChange(F&& body);
};

// Every change is ignored; an offered attribute is freed.
class TWallPropertyControllerLockedState : public TWallPropertyController
{
public:
    using TWallPropertyController::TWallPropertyController;
    void SetFromTrapezoid(TgeoTrapecid2D&, bool, const std::vector<double>*, int) override {}
    void SetBasePoints(int, const TgeoPoint2D&, int, const TgeoPoint2D&) override {}
    void AddAttribute(std::unique_ptr<TmodWallAttrib> attribute) override;
    void SetBasePoint(int, const TgeoPoint2D&) override {}
    void SetElevationOutline(const TgeoPolygon2D&) override {}
    bool IsApplicable(TObject*) override { return false; }
    void ResetElevationOutline() override {}
    void SetIdent(const std::string&) override {}
    void SetMaterialSystem(const std::string&) override {}
    void SetThickness(int32_t) override {}
    void SetBaseBrick(const std::string&) override {}
    void SetHeight(int32_t) override {}
    void SetViewSide(uint8_t) override {}
    void SetLength(int32_t) override {}
    void SetAngle(double) override {}
    void SetMarkerFlag(bool) override {}
    void SetEndKindOverride(int, uint8_t) override {}
};

class TWallState : public TObjectState
{
    SY_CLASS(TWallState, TObjectState)
public:
    using TObjectState::TObjectState;
    ~TWallState() override;

    virtual std::string GetCaption() const = 0;
    virtual void ChangeTo(TObjectState* newState);
    virtual TmodWallAttrib* FindAttribute(uint32_t) { return nullptr; }
    // The transformation controller of the move, rotate and mirror tools
    // (not built in this program: the tools are read-only): none.
    virtual TObject* GetTransformationController() { return nullptr; }
    virtual TWall* GetEditableWall() = 0;
    virtual TWallPropertyController* GetPropertyController() = 0;

    void Capture() override {}
    TWall* GetWall() const;

protected:
    std::unique_ptr<TWallPropertyController> fController;
};

class TChangeableWallState : public TWallState
{
    SY_CLASS(TChangeableWallState, TWallState)
public:
    using TWallState::TWallState;
    std::string GetCaption() const override { return "änderbar"; }
    void ChangeTo(TObjectState* newState) override;
    std::vector<const TClassInfo*> GetStateClasses() const override;
    TmodWallAttrib* FindAttribute(uint32_t key) override;
    TWall* GetEditableWall() override { return GetWall(); }
    TWallPropertyController* GetPropertyController() override;
};

class TLockedWallState : public TWallState
{
    SY_CLASS(TLockedWallState, TWallState)
public:
    using TWallState::TWallState;
    std::string GetCaption() const override { return "gesperrt"; }
    void ChangeTo(TObjectState* newState) override;
    std::vector<const TClassInfo*> GetStateClasses() const override;
    TWall* GetEditableWall() override { return nullptr; }
    TWallPropertyController* GetPropertyController() override;
};

} // namespace sy
