#include "Versions.h"

#include "Kelto_ImageProc.h"

namespace imageproc {

// The library decodes and encodes through the system's GDI+, which has no
// version of its own to report.
std::string VersionText() {
    const std::string library = std::to_string(KELTO_IMAGEPROC_VERSION_MAJOR) + "." +
                                std::to_string(KELTO_IMAGEPROC_VERSION_MINOR);
    return "imageproc " + library + "\n" +
           "Kelto_ImageProc library " + library + "\n" +
           "codecs: the system's GDI+";
}

}  // namespace imageproc
