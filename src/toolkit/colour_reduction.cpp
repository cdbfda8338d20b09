#include "toolkit/colour_reduction.h"

namespace tk {

EightColours ReduceToEightColours(int fore, int back) {
  fore &= 15;
  back &= 15;
  EightColours out{fore & 7, back & 7, (fore & 8) != 0};
  if (!out.bold && out.fore == out.back && fore != back) out.fore = out.back == 0 ? 7 : 0;
  return out;
}

}  // namespace tk
