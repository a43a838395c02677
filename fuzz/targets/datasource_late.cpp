// The data-source texts of datasource.cpp in the later convention of the
// utility library (dravlin's: "#N" marks a column, "\N" counts the first item).
#define FLIB_LATE 1
#include "datasource.cpp"
