// The facade calling the operating system itself.
#include <unistd.h>
