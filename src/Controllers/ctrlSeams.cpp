/*
 * Keeps one process-wide set of hooks behind a function-local static and passes calls on to
 * whatever is registered there. Each setter swaps its argument with the stored value and returns
 * the former one, so a caller can put it back later. With nothing registered, the creating calls
 * give null and the colour query gives default options.
 */
#include "Controllers/ctrlSeams.h"

namespace sy::ctrl
{

namespace
{
struct TSeams
{
    TViewFactory View;
    TFoilFolderFactory Foils;
    TColorOptionsSource Colors;
    TViewerDataMaterials Materials;
    TDocumentClosing Closing;
    IctrlMainWindow* Window = nullptr;
};

// Built on the first call, so registration from another file's static initialiser finds it ready.
TSeams& Seams()
{
    static TSeams seams;
    return seams;
}
} // namespace

TViewFactory SetViewFactory(TViewFactory factory)
{
    std::swap(Seams().View, factory);
    return factory;
}

std::unique_ptr<IvisView2D> CreateView(TObject* canvas, IvisFoilFolder* foils)
{
    return Seams().View ? Seams().View(canvas, foils) : nullptr;
}

TFoilFolderFactory SetFoilFolderFactory(TFoilFolderFactory factory)
{
    std::swap(Seams().Foils, factory);
    return factory;
}

std::unique_ptr<IvisFoilFolder> CreateFoilFolder()
{
    return Seams().Foils ? Seams().Foils() : nullptr;
}

TColorOptionsSource SetColorOptionsSource(TColorOptionsSource source)
{
    std::swap(Seams().Colors, source);
    return source;
}

TColorOptions ColorOptions()
{
    return Seams().Colors ? Seams().Colors() : TColorOptions{};
}

TViewerDataMaterials SetViewerDataMaterials(TViewerDataMaterials source)
{
    std::swap(Seams().Materials, source);
    return source;
}

TObject* ViewerDataMaterials(TObject& viewerData)
{
    return Seams().Materials ? Seams().Materials(viewerData) : nullptr;
}

TDocumentClosing SetDocumentClosing(TDocumentClosing hook)
{
    std::swap(Seams().Closing, hook);
    return hook;
}

void DocumentClosing(TObject& document)
{
    if (Seams().Closing)
        Seams().Closing(document);
}

IctrlMainWindow* SetMainWindow(IctrlMainWindow* window)
{
    std::swap(Seams().Window, window);
    return window;
}

IctrlMainWindow* MainWindow()
{
    return Seams().Window;
}

void ResetSeams()
{
    // Assigning a fresh set also destroys the stored functions and what they captured; the window
    // is only forgotten, as the pointer does not own it.
    Seams() = TSeams{};
}

} // namespace sy::ctrl
