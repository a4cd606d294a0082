"""Times vtkMarchingCubes for Isosurface.cpp.

Usage: isosurface_peer.py <nodes per side> <iso value>
Says "ready", reads the grid as doubles, and then answers each line with the seconds and the triangles of one run.
"""

import sys
import time

from vtkmodules.vtkCommonCore import vtkDoubleArray
from vtkmodules.vtkCommonDataModel import vtkImageData
from vtkmodules.vtkFiltersCore import vtkMarchingCubes

nodes, iso_value = int(sys.argv[1]), float(sys.argv[2])
print("ready", flush=True)

values = vtkDoubleArray()
values.SetNumberOfValues(nodes**3)
sys.stdin.buffer.readinto(memoryview(values).cast("B"))
grid = vtkImageData()
grid.SetDimensions(nodes, nodes, nodes)
grid.GetPointData().SetScalars(values)

for _ in sys.stdin.buffer:
    cubes = vtkMarchingCubes()
    cubes.SetInputData(grid)
    cubes.SetValue(0, iso_value)
    cubes.ComputeNormalsOn()
    cubes.ComputeScalarsOff()
    start = time.perf_counter()
    cubes.Update()
    print(time.perf_counter() - start, cubes.GetOutput().GetNumberOfPolys(), flush=True)
