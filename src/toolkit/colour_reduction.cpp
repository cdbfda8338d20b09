#include "toolkit/colour_reduction.h"

namespace tk {

EightColours ReduceToEightColours(int fore, int back) {
  fore &= 15;
  back &= 15;
  EightColours out{fore & 7, back & 7, (fore & 8) != 0};
  if (!out.bold && out.fore == out.back && fore != back) out.fore = out.back == 0 ? 7 : 0;
  return out;
}

bool ReverseWithoutColours(int back) {
  switch (back & 15) {
    case 7:
    case 10:
    case 11:
    case 14:
    case 15: return true;
    default: return false;
  }
}

}  // namespace tk
