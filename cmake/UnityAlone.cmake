# Sources that a unity build compiles on their own: their file-local names
# (anonymous namespaces, static functions) clash with those of a neighbour in
# the same batch. Making the names distinct takes a file off this list.
set(SY_UNITY_ALONE
  tests/Calculation/cmbWallCombinationsTest.cpp
  tests/Dimensions/dimDimLinePainterTest.cpp
  tests/Framework/UpdateManagerTest.cpp
  tests/Geometry2D/geoShells2DTest.cpp
  tests/Geometry2D/geoSolidGaps2DTest.cpp
  tests/Geometry2D/geoSolids2DTest.cpp
  tests/Geometry2D/geoBooleanOracle_test.cpp
  tests/Geometry2D/geoPolyClip_test.cpp
  tests/Geometry3D/geoWingedEdges3DTest.cpp
  tests/Geometry3D/geoPolygon3DTest.cpp
  tests/Geometry3D/geoShellBodies3DTest.cpp
  tests/Geometry3D/geoSolidBodies3DTest.cpp
  tests/Geometry3D/geoBSPTree3DTest.cpp
  tests/Model/modModelTest.cpp
  tests/Model/Segments/sgmSlotsPaintersTest.cpp
  tests/Model/Segments/sgmSlotsTest.cpp
  tests/Model/Segments/sgmSolidsTest.cpp
  tests/ModelProperties/wWallPropertyHolderTest.cpp
  tests/Platform/pltPainterCanvas_test.cpp
  tests/Printing/prtMultiObjectsTest.cpp
  tests/Printing/prtConstraintTextsTest.cpp
  tests/ProjectData/modPropertyFilersTest.cpp
  tests/ProjectData/modTransitionFilersTest.cpp
  tests/Utils/utlObjectsTest.cpp
  tests/Geometry2D/geoPolygon2D_test.cpp
  tests/Platform/pltPropertyDockTest.cpp
)
