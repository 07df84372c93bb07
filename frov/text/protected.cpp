// Protected characters: the five characters that substitution and argument splitting must not see.
#include "frov/core/interpreter.h"

// Swaps five characters for codes 23 to 26 and 28 and back again, in place and one byte for one
// byte, so the text keeps its length; a null text comes back as null.
char *frov::strreplace_fw(char *str) {
  if (str)
    for (char *s = str; *s; ++s) switch (*s) {
        case 23: *s = '$'; break;
        case 24: *s = '{'; break;
        case 25: *s = '}'; break;
        case 26: *s = ','; break;
        case 28: *s = '\"'; break;
        default: break;
      }
  return str;
}

char *frov::strreplace_bw(char *str) {
  if (str)
    for (char *s = str; *s; ++s) switch (*s) {
        case '$': *s = 23; break;
        case '{': *s = 24; break;
        case '}': *s = 25; break;
        case ',': *s = 26; break;
        case '\"': *s = 28; break;
        default: break;
      }
  return str;
}
