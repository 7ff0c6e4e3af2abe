#pragma once
// The 3D frame of a viewer window without its window: the scene, the
// material library, camera and light, the scene set-up from a root object,
// the camera fit and the mouse navigation (drag orbits, Shift-drag pans,
// the wheel zooms). The platform's widget feeds it pointer events and the
// client size, asks it for the cursor and draws what it holds.

#include "v3d/v3dScene.h"
#include "v3d/v3dViews.h"

#include <cstdint>
#include <memory>

namespace sy
{

class TObject;

struct Tv3dLight
{
    // relative to the camera's target, as the camera is
    Tv3dVector Position{0, 0, 10};
    float Ambient = 0.5f;
    float Diffuse = 0.55f;
};

class Tv3dViewerFrame
{
public:
    // The application cursors the frame shows: the hand while Shift is
    // held, the arrows fanning down (lower half) or up.
    static constexpr int kHandCursor = 7;
    static constexpr int kUpperCursor = 4000;
    static constexpr int kLowerCursor = 4001;
    static constexpr double kDegreesPerPixel = 0.3141592653589793;
    static constexpr double kPanPerPixel = 0.1;

    Tv3dViewerFrame();
    ~Tv3dViewerFrame();
    Tv3dViewerFrame(const Tv3dViewerFrame&) = delete;
    Tv3dViewerFrame& operator=(const Tv3dViewerFrame&) = delete;

    // A new scene from root (none gives an empty scene), then the camera
    // fitted. What the walk raises leaves an empty scene behind and is
    // passed on.
    void SetupScene(TObject* root, bool orthogonal);
    void BuildScene(TObject* root);
    void FitCamera();
    double GetCameraDistance() const;
    double GetOrthoScale() const;

    // The frame's client size in pixels.
    void SetClientSize(int width, int height);
    int ClientWidth() const noexcept { return fWidth; }
    int ClientHeight() const noexcept { return fHeight; }

    // Pointer events in client pixels.
    void MouseDown(int x, int y, bool shift);
    void MouseMove(int x, int y, bool shift);
    void MouseUp(int x, int y);
    void MouseWheel(int delta);
    void UpdateCursor(bool shiftDown, int y);
    int Cursor() const noexcept { return fCursor; }

    Tv3dScene& Scene() noexcept { return fScene; }
    const Tv3dScene& Scene() const noexcept { return fScene; }
    Tv3dMaterialLibrary& Library() noexcept { return fLibrary; }
    const Tv3dMaterialLibrary& Library() const noexcept { return fLibrary; }
    Tv3dCamera& Camera() noexcept { return fCamera; }
    const Tv3dCamera& Camera() const noexcept { return fCamera; }
    Tv3dLight& Light() noexcept { return fLight; }
    const Tv3dLight& Light() const noexcept { return fLight; }
    Tv3dView* View() const noexcept { return fView.get(); }
    bool Orthogonal() const noexcept { return fOrthogonal; }
    // Counts scene builds, so that a viewer knows when to flatten again.
    uint64_t SceneVersion() const noexcept { return fSceneVersion; }
    // Windows RGB of the background (the application workspace grey).
    uint32_t Background() const noexcept { return fBackground; }

    int LastX = 0, LastY = 0, DownX = 0, DownY = 0;
    double CameraHeight = 1;
    bool ButtonDown = false;

private:
    bool SeesBounds() const;
    void MoveBackUntilBoxIsSeen();

    Tv3dScene fScene;
    Tv3dMaterialLibrary fLibrary;
    Tv3dCamera fCamera;
    Tv3dLight fLight;
    std::unique_ptr<Tv3dView> fView;
    bool fOrthogonal = false;
    int fWidth = 919, fHeight = 714;
    int fCursor = kUpperCursor;
    uint64_t fSceneVersion = 0;
    uint32_t fBackground = 0xABABAB;
};

} // namespace sy
