#include "main/view/screen_primitives.h"

brel::Rgb ColorCodeToRgb(int code) {
  switch (code) {
    case 1: return {0, 0, 255};
    case 2: return {255, 0, 0};
    case 3: return {255, 0, 255};
    case 4: return {0, 255, 0};
    case 5: return {0, 255, 255};
    case 6: return {255, 255, 0};
    case 7: return {255, 255, 255};
    case 8: return {192, 192, 192};
    default: return {0, 0, 0};
  }
}
