// The names of the built-in commands and their index by first character, built once per process.
#include "frov/core/interpreter.h"
#include "lumo/core/utilities.h"

using namespace lumo_library;

// One line per first character; ASCII order of the groups except "^" and "|", which come last.
const char *const frov::builtin_commands_names[frov::builtin_commands_count] = {
    "!=",
    "%",
    "&",
    "*", "*3d",
    "+", "+3d",
    "-", "-3d",
    "/", "/3d",
    "<", "<<", "<=",
    "=", "==",
    ">", ">=", ">>",
    "a", "abs", "acos", "acosh", "add", "add3d", "and", "append", "asin", "asinh", "atan", "atan2", "atanh",
    "autocrop", "axes",
    "b", "bilateral", "blur", "boxfilter", "break", "bsl", "bsr",
    "c", "camera", "channels", "check", "check3d", "col3d", "color3d", "columns", "command", "continue", "convolve",
    "correlate", "cos", "cosh", "crop", "cumulate", "cursor", "cut",
    "d", "d3d", "db3d", "debug", "denoise", "deriche", "dijkstra", "dilate", "discard", "displacement", "display",
    "display3d", "distance", "div", "div3d", "divide", "do", "done", "double3d",
    "e", "echo", "eigen", "eikonal", "elevation3d", "elif", "ellipse", "else", "endian", "endif", "endl", "endlocal",
    "eq", "equalize", "erode", "error", "exec", "exp",
    "f", "f3d", "fft", "fi", "files", "fill", "flood", "focale3d", "for",
    "g", "ge", "gradient", "graph", "gt", "guided",
    "h", "hessian", "histogram",
    "i", "if", "ifft", "image", "index", "inpaint", "input", "invert", "isoline3d", "isosurface3d",
    "j", "j3d",
    "k", "keep",
    "l", "l3d", "label", "le", "light3d", "line", "local", "log", "log10", "log2", "lt",
    "m", "m*", "m/", "m3d", "mandelbrot", "map", "max", "md3d", "mdiv", "median", "min", "mirror", "mmul", "mod",
    "mode3d", "moded3d", "move", "mse", "mul", "mul3d", "mutex", "mv",
    "n", "name", "neq", "nm", "noarg", "noise", "normalize",
    "o", "o3d", "object3d", "onfail", "opacity3d", "or", "output",
    "p", "parallel", "pass", "patchmatch", "permute", "plasma", "plot", "point", "polygon", "pow", "print",
    "progress",
    "q", "quit",
    "r", "r3d", "rand", "remove", "repeat", "resize", "return", "reverse", "reverse3d", "rm", "rol", "ror", "rotate",
    "rotate3d", "round", "rows", "rv", "rv3d",
    "s", "s3d", "screen", "select", "serialize", "set", "sh", "shared", "sharpen", "shift", "sign", "sin", "sinc",
    "sinh", "skip", "sl3d", "slices", "smooth", "solve", "sort", "specl3d", "specs3d", "sphere3d", "split",
    "split3d", "sqr", "sqrt", "srand", "ss3d", "status", "streamline3d", "structuretensors", "sub", "sub3d", "svd",
    "t", "tan", "tanh", "text", "threshold", "trisolve",
    "u", "uncommand", "unroll", "unserialize",
    "v", "vanvliet", "verbose",
    "w", "w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "wait", "warn", "warp", "watershed", "while",
    "window",
    "x", "xor",
    "y",
    "z",
    "^",
    "|",
};

// Gives the lookup of a built-in name a short range to search instead of the whole table. One pair
// of positions per character is enough only because names with the same first character stand next
// to each other: "<", "<<" and "<=" sit at positions 11 to 13, so the pair for "<" is 11 and 13. A
// new name therefore has to go inside its group at its strcmp place, where "<<" precedes "<=", and
// the declared count must grow with it, or the initialiser no longer fits the array. The object
// starts empty here.
Lumo<int> frov::builtin_commands_inds;
