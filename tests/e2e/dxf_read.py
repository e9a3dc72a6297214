# A DXF drawing as ezdxf reads it, for the drawing's end-to-end test: recovered and audited, its
# layers and its entities printed as one JSON object on the standard output.
import json
import sys

from ezdxf import recover

doc, recovered = recover.readfile(sys.argv[1])
audited = doc.audit()


def position(vector):
    return [vector.x, vector.y, vector.z]


entities = []
for entity in doc.modelspace():
    kind = entity.dxftype()
    read = {"type": kind, "layer": entity.dxf.layer}
    if kind == "POINT":
        read["at"] = position(entity.dxf.location)
    elif kind == "TEXT":
        # recover decodes the "\U+XXXX" escapes, a pair of surrogates past U+FFFF as two, which
        # JSON's "\ud83d\ude00" joins again; plain_text() reads the caret's escape.
        read["at"] = position(entity.dxf.insert)
        read["text"] = entity.plain_text()
    elif kind == "LINE":
        read["from"] = position(entity.dxf.start)
        read["to"] = position(entity.dxf.end)
    entities.append(read)

json.dump({
    "problems": [error.message for error in recovered.errors + audited.errors] +
                [fix.message for fix in recovered.fixes + audited.fixes],
    "layers": [layer.dxf.name for layer in doc.layers],
    "entities": entities,
}, sys.stdout)
