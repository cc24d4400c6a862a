// Must not build: the builder sits below the authoring program.
#include "ide/frmOrvIDEMain.h"
