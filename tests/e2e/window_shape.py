#!/usr/bin/env python3
# Prints the bounding shape of an X window (the shape extension's rectangles, in the window's own
# coordinates), one "x y width height" line each; "unshaped" for a window without a shape of its own.
# Usage: DISPLAY=... window_shape.py WINDOW_ID
import sys

from Xlib import display
from Xlib.ext import shape

window = display.Display().create_resource_object("window", int(sys.argv[1], 0))
if not window.shape_query_extents().bounding_shaped:
    print("unshaped")
else:
    for rect in window.shape_get_rectangles(shape.SK.Bounding).rectangles:
        print(rect.x, rect.y, rect.width, rect.height)
