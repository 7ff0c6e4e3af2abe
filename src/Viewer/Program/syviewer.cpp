// The viewer program.
#include "Viewer/svStartList.h"

int main(int argc, char** argv)
{
    return sy::RunViewer(argc, argv);
}
