#!/usr/bin/env python3
"""Writes PLAN.DXF, the sample drawing of the demo directory: the ground floor
plan of a small pump house, as an R12 (AC1009) DXF file with CR LF line ends.

Group codes are right-aligned in three columns and every TEXT entity carries
its string twelve lines below its marker line, as R12 writers lay it out:
TEXT, layer code and name, three coordinates, height code and value, string.
Run it from any directory; it writes next to itself.
"""
import os

out = []


def put(code, value):
    out.append(f"{code:>3}")
    if isinstance(value, float):
        text = f"{value:.1f}" if value == int(value) else repr(value)
    elif isinstance(value, int) and code >= 60:
        text = f"{value:>6}"
    else:
        text = str(value)
    out.append(text)


def point(x, y, base=10):
    put(base, float(x))
    put(base + 10, float(y))
    put(base + 20, 0.0)


def line(layer, x1, y1, x2, y2):
    put(0, "LINE"); put(8, layer); point(x1, y1); point(x2, y2, 11)


def circle(layer, x, y, r):
    put(0, "CIRCLE"); put(8, layer); point(x, y); put(40, float(r))


def arc(layer, x, y, r, start, end):
    put(0, "ARC"); put(8, layer); point(x, y); put(40, float(r))
    put(50, float(start)); put(51, float(end))


def polyline(layer, points, closed=False):
    put(0, "POLYLINE"); put(8, layer); put(66, 1); point(0, 0)
    put(70, 1 if closed else 0)
    for x, y in points:
        put(0, "VERTEX"); put(8, layer); point(x, y)
    put(0, "SEQEND"); put(8, layer)


def insert(layer, block, x, y, angle=0.0):
    put(0, "INSERT"); put(8, layer); put(2, block); point(x, y)
    if angle:
        put(50, float(angle))


def text(x, y, string, height=150.0, layer="NOTES"):
    # The string stays at offset 12 from the marker; what follows it does not
    # move it.
    put(0, "TEXT"); put(8, layer); point(x, y); put(40, float(height))
    put(1, string); put(7, "STANDARD")


def section(name):
    put(0, "SECTION"); put(2, name)


def endsec():
    put(0, "ENDSEC")


# Header
section("HEADER")
put(9, "$ACADVER"); put(1, "AC1009")
put(9, "$INSBASE"); point(0, 0)
put(9, "$EXTMIN"); point(-500, -1500)
put(9, "$EXTMAX"); point(16500, 10500)
put(9, "$LIMMIN"); put(10, 0.0); put(20, 0.0)
put(9, "$LIMMAX"); put(10, 16800.0); put(20, 11880.0)
put(9, "$TEXTSIZE"); put(40, 150.0)
put(9, "$TEXTSTYLE"); put(7, "STANDARD")
put(9, "$CLAYER"); put(8, "0")
put(9, "$LUNITS"); put(70, 2)
put(9, "$LUPREC"); put(70, 0)
endsec()

# Tables: line type, layers, text style
section("TABLES")
put(0, "TABLE"); put(2, "LTYPE"); put(70, 1)
put(0, "LTYPE"); put(2, "CONTINUOUS"); put(70, 64); put(3, "Solid line")
put(72, 65); put(73, 0); put(40, 0.0)
put(0, "ENDTAB")
layers = [("0", 7), ("WALLS", 7), ("DOORS", 3), ("PIPES", 5), ("EQUIPMENT", 1),
          ("NOTES", 2), ("DIMS", 4)]
put(0, "TABLE"); put(2, "LAYER"); put(70, len(layers))
for name, colour in layers:
    put(0, "LAYER"); put(2, name); put(70, 0); put(62, colour); put(6, "CONTINUOUS")
put(0, "ENDTAB")
put(0, "TABLE"); put(2, "STYLE"); put(70, 1)
put(0, "STYLE"); put(2, "STANDARD"); put(70, 0); put(40, 0.0); put(41, 1.0)
put(50, 0.0); put(71, 0); put(42, 150.0); put(3, "txt"); put(4, "")
put(0, "ENDTAB")
endsec()

# Blocks: a pump set and a gate valve symbol
section("BLOCKS")
put(0, "BLOCK"); put(8, "0"); put(2, "PUMP"); put(70, 0); point(0, 0); put(3, "PUMP")
circle("0", 0, 0, 300)
line("0", -300, 0, -700, 0)
line("0", 0, 300, 0, 700)
polyline("0", [(300, -250), (1200, -250), (1200, 250), (300, 250)], closed=True)
text(-150, -75, "P", height=150.0, layer="0")
put(0, "ENDBLK"); put(8, "0")
put(0, "BLOCK"); put(8, "0"); put(2, "VALVE"); put(70, 0); point(0, 0); put(3, "VALVE")
polyline("0", [(-150, -100), (150, 100), (150, -100), (-150, 100)], closed=True)
line("0", 0, 0, 0, 200)
put(0, "ENDBLK"); put(8, "0")
endsec()

# Entities: walls, door, wet well, pipework, equipment and the notes
section("ENTITIES")
outer = [(0, 0), (12000, 0), (12000, 8000), (0, 8000)]
inner = [(230, 230), (11770, 230), (11770, 7770), (230, 7770)]
polyline("WALLS", outer, closed=True)
polyline("WALLS", inner, closed=True)
line("WALLS", 7500, 230, 7500, 7770)
line("WALLS", 7730, 230, 7730, 7770)
line("DOORS", 2000, 0, 2000, 230)
line("DOORS", 2900, 0, 2900, 230)
line("DOORS", 2000, 230, 2000, 1130)
arc("DOORS", 2000, 230, 900, 0, 90)
circle("EQUIPMENT", 9700, 4000, 1200)
circle("EQUIPMENT", 9700, 4000, 1000)
circle("EQUIPMENT", 4000, 6800, 300)
insert("EQUIPMENT", "PUMP", 3000, 3000)
insert("EQUIPMENT", "PUMP", 3000, 5000)
insert("EQUIPMENT", "VALVE", 5200, 3000)
insert("EQUIPMENT", "VALVE", 5200, 5000, 0.0)
polyline("PIPES", [(4200, 3000), (6400, 3000), (6400, 4000), (8500, 4000)])
polyline("PIPES", [(4200, 5000), (6400, 5000), (6400, 4000)])
polyline("PIPES", [(9700, 5200), (9700, 9500), (15500, 9500)])
line("DIMS", 0, -600, 12000, -600)
line("DIMS", 0, -450, 0, -750)
line("DIMS", 12000, -450, 12000, -750)

notes = [
    (300, 9800, "PUMP HOUSE - GROUND FLOOR PLAN", 300.0),
    (2600, 6200, "PUMP ROOM", 200.0),
    (8800, 6000, "WET WELL", 200.0),
    (5800, -1300, "SCALE 1:50", 150.0),
    (2400, 3600, "PUMP SET 2 No.", 150.0),
    (4400, 3200, "PIPE 50mm 12.5 m.", 150.0),
    (10000, 9600, "PIPE 100mm 36 m.", 150.0),
    (1000, 1500, "CONCRETE SLAB 150 THK 87 m2", 150.0),
    (1000, 1300, "STEEL PLATE 1200 x 800 x 10 4 No.", 150.0),
    (5000, 3300, "GATE VALVE 50mm 6 No.", 150.0),
    (5000, 5300, "NON RETURN VALVE 50mm 2 No.", 150.0),
    (6500, 4200, "PRESSURE GAUGE 0-10 BAR 2 No.", 150.0),
    (300, 8200, "BRICKWORK 230 THK 136 m2", 150.0),
    (8500, 2200, "EXCAVATION 36 m3", 150.0),
    (1000, 1100, "HARDCORE FILL 150 THK 14.4 m3", 150.0),
    (1000, 900, "DAMP PROOF MEMBRANE 1200 GAUGE 100 m2", 150.0),
    (1000, 700, "MESH REINFORCEMENT A193 92 m2", 150.0),
    (2000, -300, "DOOR STEEL 900 x 2100 1 No.", 150.0),
    (12100, 5000, "LOUVRE VENT 600 x 450 2 No.", 150.0),
    (600, 7200, "CABLE TRAY 300 WIDE 8.4 m.", 150.0),
    (600, 7000, "ARMOURED CABLE 4 CORE 16mm2 45 m.", 150.0),
    (600, 6800, "CONTROL PANEL 1 No.", 150.0),
    (8700, 5400, "FLOAT SWITCH 2 No.", 150.0),
    (3700, 7200, "MANHOLE COVER 600 x 600 1 No.", 150.0),
    (600, 6600, "PVC DUCT 110mm 14 m.", 150.0),
    (8000, 7500, "GALVANISED HANDRAIL 42 DIA 9.6 m.", 150.0),
    (8000, 7300, "CHEQUER PLATE 6 THK 3.2 m2", 150.0),
    (300, 8600, "PAINT TWO COATS EPOXY TO ALL EXPOSED STEELWORK 18 m2", 150.0),
    (300, 8800, "ROOF SHEETING 0.5 THK COLOURCOATED 108 m2", 150.0),
    (300, 9000, "TIMBER PURLINS 50 x 150 6 No.", 150.0),
    (2400, 2400, "ANCHOR BOLTS M16 x 300 16 No.", 150.0),
    (6500, 3800, "PIPE SUPPORT BRACKETS 8 No.", 150.0),
    (6500, 4500, "FLANGED TEE 100 x 50 2 No.", 150.0),
    (6300, 2700, "BEND 90 DEG 100mm 4 No.", 150.0),
    (9000, 2800, "BELLMOUTH INLET 150mm 1 No.", 150.0),
    (7800, 1000, "GRATING 1000 x 500 2 No.", 150.0),
    (12500, 1000, "SOAKAWAY 1.2 m3", 150.0),
    (600, 5200, "FIRE HOSE REEL 25mm 1 No.", 150.0),
    (300, 9300, "ALL PIPEWORK TO BE PRESSURE TESTED TO 10 BAR BEFORE BACKFILLING", 150.0),
    (300, 9450, "ALL DIMENSIONS IN MILLIMETRES UNLESS STATED OTHERWISE", 150.0),
    (5800, -600, "12000", 150.0),
    (12500, -1300, "DRAWING PH-101 REV B", 150.0),
]
for x, y, string, height in notes:
    layer = "DIMS" if string == "12000" else "NOTES"
    text(x, y, string, height, layer)
endsec()
put(0, "EOF")

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "PLAN.DXF"), "wb") as f:
    f.write(("\r\n".join(out) + "\r\n").encode("ascii"))
