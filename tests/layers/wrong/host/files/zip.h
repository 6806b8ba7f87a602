#include <zlib.h>  // refused
#include <fcntl.h>
