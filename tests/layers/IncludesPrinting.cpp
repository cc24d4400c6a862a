// Must not build: this library does not link printing.
#include "printing/ReportRun.h"
