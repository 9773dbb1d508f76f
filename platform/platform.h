// Thin layer over Qt for the VCL-like canvas, rectangles and number formats.
#pragma once
