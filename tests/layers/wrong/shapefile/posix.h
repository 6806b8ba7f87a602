#include <unistd.h>  // refused
#include <cstdint>
