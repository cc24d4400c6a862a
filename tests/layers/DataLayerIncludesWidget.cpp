// Must not build: the corrections link no widgets.
#include <QWidget>
