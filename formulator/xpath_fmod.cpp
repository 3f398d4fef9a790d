// fmod for pugixml, whose XPath (which the formulator never evaluates) calls it: the program loads no C
// maths library, and the x87 unit's partial remainder gives the same exact result. Linked into the program
// alone; tests keep the library's.
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
extern "C" double fmod(double x, double y) noexcept {
  long double rest;
  // fprem reduces by at most 2^63 a step; it sets C2 while a part of the reduction is left.
  asm("1:\n\t"
      "fprem\n\t"
      "fnstsw %%ax\n\t"
      "testw $0x400, %%ax\n\t"
      "jnz 1b"
      : "=t"(rest)
      : "0"(static_cast<long double>(x)), "u"(static_cast<long double>(y))
      : "ax", "cc");
  return static_cast<double>(rest);
}
#endif
