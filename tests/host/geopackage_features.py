# Reads a GeoPackage grid as GIS tools read it (GDAL's OGR) and places each feature against PROJ's
# own conversion of the grid row it names: one JSON object per feature, in each layer's order.
import json
import math
import sqlite3
import sys

from osgeo import ogr
from pyproj import Transformer

ogr.UseExceptions()
path = sys.argv[1]
grid = sqlite3.connect('file:' + path + '?mode=ro', uri=True)
rows = {row[0]: row[1:] for row in
        grid.execute('SELECT id, stationX, stationY, stationZ, deltaX, deltaY, deltaZ FROM grid_rows')}
# Geocentric to longitude, latitude and ellipsoidal height, both WGS84.
geodetic = Transformer.from_crs('EPSG:4978', 'EPSG:4979', always_xy=True)


def station_of(row):
    return geodetic.transform(*row[0:3])


def rover_of(row):
    return geodetic.transform(row[0] + row[3], row[1] + row[4], row[2] + row[5])


# The largest differences in degrees and in metres; None where PROJ gives no finite number.
def offsets(points, expected):
    degrees = max(max(abs(p[0] - e[0]), abs(p[1] - e[1])) for p, e in zip(points, expected))
    metres = max(abs(p[2] - e[2]) for p, e in zip(points, expected))
    return tuple(value if math.isfinite(value) else None for value in (degrees, metres))


source = ogr.Open(path)
for layer_name in ('points', 'baselines'):
    for feature in source.GetLayerByName(layer_name):
        out = {'layer': layer_name}
        out.update(feature.items())
        geometry = feature.GetGeometryRef()
        out['placed'] = geometry is not None
        if geometry is not None:
            row = rows[feature.GetField('gridRowId')]
            if layer_name == 'points':
                expected = [station_of(row) if feature.GetField('role') == 'station' else rover_of(row)]
            else:
                expected = [station_of(row), rover_of(row)]
            out['type'] = geometry.GetGeometryName() + (' Z' if geometry.Is3D() else '')
            out['offDegrees'], out['offMetres'] = offsets(geometry.GetPoints(), expected)
        print(json.dumps(out))
