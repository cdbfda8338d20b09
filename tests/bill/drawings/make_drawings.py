#!/usr/bin/python3
"""Writes the drawings of the tests of the reading by code, with ezdxf
(python3-ezdxf): run it in this folder after changing it."""
import ezdxf


def modern(version, name):
    doc = ezdxf.new(version)
    for layer in ("ELEC", "PLUMB", "NOTES"):
        doc.layers.add(layer)
    lamp = doc.blocks.new("LAMP")
    lamp.add_text("LAMP 60W 1 No.", dxfattribs={"layer": "0"})
    fitting = doc.blocks.new("FITTING")
    fitting.add_text("CEILING ROSE 1 No.", dxfattribs={"layer": "0"})
    fitting.add_blockref("LAMP", (0, 0))
    valve = doc.blocks.new("VALVE")
    valve.add_attdef("DESC", (0, 0), dxfattribs={"layer": "0"})
    valve.add_attdef("QTY", (0, 5), dxfattribs={"layer": "0"})
    valve.add_text("%%c50 FLANGE 2 No.", dxfattribs={"layer": "PLUMB"})

    msp = doc.modelspace()
    msp.add_text("PIPE %%c25 12 m.", dxfattribs={"layer": "PLUMB"})
    msp.add_text("BEND 90%%d 4 No.", dxfattribs={"layer": "PLUMB"})
    msp.add_text("EMPTY \\U+2205 SET 1 No.", dxfattribs={"layer": "NOTES"})
    msp.add_mtext("{\\fArial|b1|i0;\\H2.5;SWITCH} \\LDOUBLE\\l\\PPOLE 2 No.", dxfattribs={"layer": "ELEC"})
    msp.add_mtext("BOLT \\S1/2; INCH 8 No.", dxfattribs={"layer": "NOTES"})
    msp.add_mtext("CABLE " + "x" * 300 + " 30 m.", dxfattribs={"layer": "ELEC"})
    insert = msp.add_blockref("VALVE", (10, 0), dxfattribs={"layer": "PLUMB"})
    insert.add_attrib("DESC", "GATE VALVE", (10, 0))
    insert.add_attrib("QTY", "3 No.", (10, 5))
    msp.add_blockref("FITTING", (20, 0), dxfattribs={"layer": "ELEC"})
    minsert = msp.add_blockref("LAMP", (30, 0), dxfattribs={"layer": "ELEC"})
    minsert.grid(size=(2, 3), spacing=(1, 1))
    doc.saveas(name)


def coded(encoding, texts, name):
    doc = ezdxf.new("R12")
    doc.encoding = encoding  # sets $DWGCODEPAGE
    msp = doc.modelspace()
    for text in texts:
        msp.add_text(text)
    doc.saveas(name)


modern("R2000", "modern_r2000.dxf")
modern("R2018", "modern_r2018.dxf")
coded("cp1251", ["ТРУБА 2 шт.", "КРАН %%c15 3 шт."], "r12_cp1251.dxf")
coded("cp932", ["バルブ 2 個"], "r12_cp932.dxf")
