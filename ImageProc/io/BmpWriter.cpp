/*
 * Bounds the image's stated sizes by its blocks before any output is created, then writes three
 * pieces in file order and commits only if every write succeeded.
 */
#include "io/BmpWriter.h"

#include "platform/BmpFileHeader.h"
#include "platform/FileName.h"
#include "platform/OutputFile.h"

namespace kelto {

int SaveBmpFile(const DibImage& image, const KeltoChar* path) {
    if (image.Bits() == nullptr || image.Info() == nullptr) return 0;
    const int64_t infoBytes = image.InfoSize();
    const uint32_t imageBytes = image.DataSize();
    // The writes below take this many bytes straight from the blocks, so a larger claim would read
    // past their end.
    if (infoBytes > static_cast<int64_t>(image.InfoCapacity()) ||
        imageBytes > image.BitsCapacity())
        return 0;
    FileName name;
    if (!ToFileName(path, &name)) return 0;
    auto out = platform::OutputFile::CreateReplacing(name.c_str());
    if (!out) return 0;
    uint8_t fileHeader[kBmpFileHeaderBytes];
    MakeBmpFileHeader(static_cast<uint32_t>(infoBytes), imageBytes, fileHeader);
    const bool written = out->Write(fileHeader, sizeof fileHeader) &&
                         out->Write(image.Info(), static_cast<size_t>(infoBytes)) &&
                         out->Write(image.Bits(), imageBytes);
    return written && out->Commit() ? 1 : 0;
}

}  // namespace kelto
