// The label sheet of builds without cairo (the Windows cross build: Debian
// packages no cairo for MinGW-w64). Asking for one fails with a reason.
#include "image/PdfLabelSheet.h"

namespace image {

struct CPdfLabelSheet::Drawing {};

bool PdfSheetsAvailable() { return false; }
void ReleasePdfFontCaches() {}

CPdfLabelSheet::CPdfLabelSheet(const CSheetLayout& layout, std::string path)
    : m_layout(layout), m_strPath(std::move(path)) {}
CPdfLabelSheet::~CPdfLabelSheet() = default;

bool CPdfLabelSheet::Open(std::string* errorText) {
    if (errorText) *errorText = "this build has no PDF support";
    return false;
}
void CPdfLabelSheet::Add(uint64_t, const MonoImage&, const std::string&) {}
bool CPdfLabelSheet::Finish() { return false; }

} // namespace image
