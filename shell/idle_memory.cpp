#include "idle_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fuwa {

void ReleaseIdleMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed heap mapped; what start-up built and let go (the
    // splash, the font look-ups) would stay with the idle program.
    malloc_trim(0);
#endif
}

}  // namespace fuwa
