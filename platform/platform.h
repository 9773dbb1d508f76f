// Thin layer over Qt: the canvas, rectangles and number formats the windows draw with.
#pragma once
