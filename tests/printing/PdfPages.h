#pragma once

#include <QString>

namespace orvix::test {

// The number of pages of a PDF file as its page tree counts them (0 when the
// file is missing or holds no page tree): a print's pages, read without a
// tool from outside the build.
int PdfPageCount(const QString &path);

} // namespace orvix::test
